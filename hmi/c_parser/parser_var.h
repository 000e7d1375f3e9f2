/**
 * @file parser_var.h
 * Script local variables: the integers a script declares with `int`. One table of 20 slots, emptied
 * after every run, so a local lives for one run only; a run started inside another run has the table to
 * itself while the outer run's locals are kept aside.
 */
#pragma once

#include "components/utilities/qel_def.h"
#include "hmi/c_parser/c_parser.h"

/** Number of local variable slots. */
#define PARSER_VAR_MAX 20

struct parser_var_slot_t {
    char *name; /**< pool copy of the name, null for a free slot */
    i32 value;
};

/** The table of locals. */
struct parser_var_tab_t {
    parser_var_slot_t slots[PARSER_VAR_MAX];
    i32 cookie; /**< slot index of the most recent lookup; the interpreter copies it */
};

/**
 * Define a local in the first free slot, value 0. A name defined already ends the run with
 * error 5; no memory for the name ends it with error 13.
 * @return the slot index, or -1 when all slots are taken (nothing is stored)
 */
i32 parser_var_define(const char *name);
/** Index of the slot holding `name`, -1 when none. */
i32 parser_var_find(const char *name);
/** Fill `out` with the local's value record (type i32, class 3); -1 when there is no such local. */
i32 parser_var_get(const char *name, c_parser_val_t *out);
/** Store `value` into slot `index` (ignored for an index out of range). */
void parser_var_set(i32 value, u16 index);
/** Store `value` into the slot whose index the cookie holds. */
i32 parser_var_set_by_cookie(i32 value, const i32 *cookie);
/** Free every name and clear all slots. */
void parser_var_free_all(void);
/** Move the table into `out`, leaving an empty one (a nested run's). */
void parser_var_stash(parser_var_tab_t *out);
/** Free the current table's names and put the stashed table back where it was, so that the value
 * pointers into it that the outer run holds stay good. */
void parser_var_restore(const parser_var_tab_t *in);
