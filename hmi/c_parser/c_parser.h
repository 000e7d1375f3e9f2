/**
 * @file c_parser.h
 * The script interpreter: runs widget and page event code, serial command lines and compile
 * checks. Names are resolved through registered variable finders, commands through registered
 * command hooks; an error ends a run from any depth with a code and an error text.
 */
#pragma once

#include "components/utilities/qel_def.h"

struct _lv_obj_t;

/** Value types of c_parser_val_t. */
enum {
    C_PARSER_TYPE_I8 = 0,
    C_PARSER_TYPE_U8 = 1,
    C_PARSER_TYPE_I16 = 2,
    C_PARSER_TYPE_U16 = 3,
    C_PARSER_TYPE_I32 = 4,
    C_PARSER_TYPE_U32 = 5,
    C_PARSER_TYPE_STR = 6,
    C_PARSER_TYPE_WID = 7,    /**< widget reference (a bare widget name) */
    C_PARSER_TYPE_PAGE = 8,   /**< page reference (a bare page name) */
    C_PARSER_TYPE_ANY = 9,    /**< placeholder of check mode: accepted as a number or a string */
    C_PARSER_TYPE_BYTES = 10, /**< byte array, only as the argument of `printh` */
};

/** Where a value lives (c_parser_val_t::cls). */
enum {
    C_PARSER_CLS_VALUE = 0, /**< literal or computed value */
    C_PARSER_CLS_WID = 1,   /**< found by finder 1 (widgets and pages) */
    C_PARSER_CLS_SYS = 2,   /**< found by finder 2 (system variables) */
    C_PARSER_CLS_LOCAL = 3, /**< local variable */
};

/** Results of a run: 0 success, else one of these. */
enum {
    C_PARSER_ERR_NAME = 1,      /**< unknown name */
    C_PARSER_ERR_ASSIGN = 2,    /**< forbidden assignment */
    C_PARSER_ERR_ARG_COUNT = 3, /**< wrong number of command arguments */
    C_PARSER_ERR_ARG_TYPE = 4,  /**< wrong type of a command argument */
    C_PARSER_ERR_REDEFINED = 5, /**< local variable defined twice */
    C_PARSER_ERR_TOO_LONG = 6,  /**< token longer than 30 characters */
    C_PARSER_ERR_TOKEN = 7,     /**< unknown or unexpected token */
    C_PARSER_ERR_EXPECT = 8,    /**< expected token missing, unterminated string, malformed statement */
    C_PARSER_ERR_EMPTY = 9,     /**< empty parentheses where an expression is required */
    C_PARSER_ERR_TYPE = 10,     /**< string where a number is required, or the reverse */
    C_PARSER_ERR_ARITH = 11,    /**< division by zero, number above 2147483647 */
    C_PARSER_ERR_MEMORY = 13,   /**< out of memory, cookie too large, text nested too deeply */
    C_PARSER_STOP = 253,        /**< silent stop: the run ends and reports 0 */
};

/** Warnings: reported through the warning sink while the run goes on. */
enum {
    C_PARSER_WAR_RANGE = 128,  /**< a written value was out of range and was corrected */
    C_PARSER_WAR_NESTED = 135, /**< a run was skipped by the re-entry guard or the nesting limit */
};

/** Run modes. */
enum {
    C_PARSER_MODE_EVENT = 0,
    C_PARSER_MODE_CHECK = 1,
    C_PARSER_MODE_CMD = 2,
};

/** Number of argument records of a command call (at most 9 are passed). */
#define C_PARSER_ARGS 10
/** Largest write-back cookie that an assignment can back up. */
#define C_PARSER_COOKIE_MAX 80
/** Runs active at once on one thread (runs started from the run-end hook count). */
#define C_PARSER_NEST_MAX 8

/** A script value; also a command argument and the record that a finder fills. */
typedef struct {
    u8 type;               /**< value type (C_PARSER_TYPE_) */
    u8 cls;                /**< where it lives (C_PARSER_CLS_) */
    u8 ro;                 /**< 1: may not be assigned */
    i32 val;               /**< the number; widget id of a widget reference; page id of a page */
    void *ptr;             /**< the variable's storage, or the object of a widget reference */
    char *str;             /**< text of a string: a literal's raw text inside the script (never
                                written), a variable's NUL-terminated buffer of at least
                                max(capacity, text length) + 1 bytes; bytes of a byte array */
    u16 len;               /**< literal: raw length; string variable: capacity; byte array: length */
    struct _lv_obj_t *obj; /**< the widget's object, when the value belongs to a widget */
    void *attr;            /**< the widget's attribute record, when found by finder 1 */
    u16 cookie_len;        /**< size of the write-back cookie (at most 80) */
    void *cookie;          /**< the record that the finder's set operation needs */
} c_parser_val_t;

/** A registered variable finder; the registrant owns the record while it is registered. */
typedef struct c_parser_finder {
    u8 id; /**< 1 widgets and pages, 2 system variables; at most 3 */
    /** 0 and `out` filled when the name is known, else -1; `index` -1 means by name, else a widget
     *  id whose attribute `name` is wanted. */
    i32 (*find)(const char *name, i32 index, c_parser_val_t *out);
    /** Store a value through a cookie from find; 0, or -1 when it was corrected or refused. */
    i32 (*set)(i32 value, void *cookie);
    struct c_parser_finder *next;
} c_parser_finder_t;

/** The command hooks. */
typedef struct {
    /** Check a call; 0 and the command's row, or the run ends with an error. */
    i32 (*lookup)(const char *name, c_parser_val_t args[C_PARSER_ARGS], u8 count, u8 *row);
    /** Run the command. */
    i32 (*invoke)(c_parser_val_t args[C_PARSER_ARGS], u8 row);
} c_parser_api_t;

/** Error report of the last run. */
typedef struct {
    const char *msg; /**< the error text (valid until the next run) */
    u16 line;
    u16 page_id;
    u8 wid_id;
} c_parser_err_t;

/** Set up the interpreter (after c_parser_deinit); also clears the abort flag. 0, or -1 when the
 *  run mutex cannot be created. */
i32 c_parser_init(void);
/** Free all locals and delete the run mutex. Registered finders and hooks stay. */
void c_parser_deinit(void);
/** Run widget or page event code. @return 0 or the error code */
i32 c_parser_run_event(char *code, u16 page_id, u8 wid_id, u8 event_id);
/** Compile check: parse and resolve everything, assign and invoke nothing. @return 0 or the code */
i32 c_parser_check(const char *code, u16 page_id, u8 wid_id);
/** Run a serial command line (page 0, widget 0, event 0). @return 0 or the error code */
i32 c_parser_run_cmd(char *line);
/**
 * The error exit: end the current run with `code`. The text is formatted from `fmt`; a null or
 * empty `fmt` takes the source line of the current token. Only valid inside a run.
 */
[[noreturn]] void c_parser_err(i32 code, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
/** Register a finder. @return 0, or -1 when its id is above 3 or taken already */
i32 c_parser_finder_register(c_parser_finder_t *node);
/** Install the command hooks (a later call replaces the earlier). */
void c_parser_api_register(const c_parser_api_t *api);
/** Install the hook called with the result after every run (not after checks). */
void c_parser_set_run_end_cb(void (*cb)(i32 result));
/** Install the warning sink. */
void c_parser_set_war_cb(void (*cb)(i32 code));
/** The error report as left by the last run. */
void c_parser_get_err(c_parser_err_t *out);
/** Make running loops end (tear-down); stays set until the next c_parser_init. */
void c_parser_abort(void);
/** Raise a warning through the sink, when one is installed. */
void c_parser_war(i32 code);
/** Call find of finder `id`; -1 when there is no such finder or it lacks the operation. */
i32 c_parser_find_var(u8 id, const char *name, i32 index, c_parser_val_t *out);
/** Call set of finder `id`; -1 when there is no such finder or it lacks the operation. */
i32 c_parser_set_var(u8 id, i32 value, void *cookie);
/** Store `value` through the target's class, with the cookie that the interpreter backed up when it
 *  read the target (an assignment's target, the destination of "covx"); warning 128 when the finder
 *  corrected or refused the value. Only valid inside a run. */
void c_parser_write_back(const c_parser_val_t *target, i32 value);
