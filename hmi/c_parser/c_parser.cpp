/**
 * @file c_parser.cpp
 * The script interpreter: recursive descent that executes while it parses, the three run entries,
 * the error exit, the re-entry guard and the registries of finders and hooks.
 *
 * The error exit is a C++ exception (c_parser_exit) thrown by c_parser_err and caught at the run
 * boundary; everything a run holds on the way (string argument copies, lock, depth count) is
 * released by destructors while it unwinds.
 */
#define LOG_TAG "c_parser"

#include "hmi/c_parser/c_parser.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hmi/c_parser/parser_util.h"
#include "hmi/c_parser/parser_var.h"
#include "hmi/port/hmi_mem.h"
#include "hmi/port/hmi_os.h"
#include "hmi/wid/wid_com/wid_com_util.h"
#include "log/elog.h"
#include "lvgl.h"

namespace {

/**
 * Recursive entries (statements, blocks, conditions, factors, passed-over statements) allowed at
 * once; one more ends the run with error 13. Measured in the sanitizer build, whose frames are the
 * largest: the dearest entry is a parenthesis level (factor, expression and term frames) at about
 * 850 bytes, 400 in a plain build; a statement with its block costs 170 to 410 bytes per entry. So
 * the deepest allowed text takes about 135 KiB (plain: 65 KiB), inside the 256 KiB floor of every
 * task stack with room for the frames around a run (event dispatch, the command-event drain and
 * the runs nested in it).
 */
constexpr u16 kDepthMax = 160;

/** Largest number of bytes of a printh byte list. */
constexpr u32 kHexMax = 256;

/** Code that marks "no statement, end of the text". */
constexpr i32 kStmtEnd = 0xFFFF;

/** The exception of the error exit. */
struct c_parser_exit {
    i32 code;
};

/** State of the run being parsed; saved and restored around a run nested inside a parse. */
struct c_parser_run_t {
    // Reading position in the script. Saving and assigning this struct is how loops jump back and
    // how a tried parse is undone, so a copy has to be enough to resume at the same token, and the
    // script text must stay in place during the run.
    parser_lex_t lex;
    u8 mode;
    u16 depth;
    char api_name[PARSER_TOKEN_MAX + 1];
    char name[PARSER_TOKEN_MAX + 1]; /**< name of the last value looked up */
    // Copy of the target's cookie taken before the right side of an assignment is read. The 8-byte
    // alignment lets c_parser_write_back pass it on as an i32 pointer or to a finder that stored a
    // structure in it.
    alignas(8) u8 backup[C_PARSER_COOKIE_MAX];
    // Arguments of the current command call. c_parser_call zeroes them all first, and read_args
    // stops one short of the end, so the last slot stays zero.
    c_parser_val_t args[C_PARSER_ARGS];
    u8 hex[kHexMax]; /**< printh bytes, apart from the error text */
};

// State shared by all threads. The run lock covers run, the ids and the re-entry record; abort is
// atomic because it is set without that lock. The registration functions take no lock, so they
// belong where no run is active.
struct c_parser_ctx_t {
    c_parser_run_t run;
    char err_msg[256];
    u16 page_id;
    u8 wid_id;
    u16 err_line;
    c_parser_finder_t *finders;
    const c_parser_api_t *api;
    void (*run_end_cb)(i32 result);
    void (*war_cb)(i32 code);
    hmi_os_mutex_t mutex;
    // Read by the loops after each pass of their body. c_parser_init sets it back to false.
    std::atomic<bool> abort;
    // Set when a run is refused because the same event is still on record; run() reads and clears
    // it after the hook and then warns.
    u8 nested;
    // Page of the run whose end hook is in progress, or -1 for none. It is wider than the u16 page
    // ids so that -1 cannot equal one of them.
    i32 run_page;
    u8 run_wid;
    u8 run_evt;
};

c_parser_ctx_t s_ctx{.run = {},
                     .err_msg = {},
                     .page_id = 0,
                     .wid_id = 0,
                     .err_line = 0,
                     .finders = nullptr,
                     .api = nullptr,
                     .run_end_cb = nullptr,
                     .war_cb = nullptr,
                     .mutex = nullptr,
                     .abort = false,
                     .nested = 0,
                     .run_page = -1,
                     .run_wid = 0,
                     .run_evt = 0};

/** Runs active on this thread, the run-end hook included. */
thread_local u8 t_active_runs;
/** Parses active on this thread (more than one only when a run starts inside a parse). */
thread_local u8 t_parsing;

// A nested run reuses this same object, so parse_nested copies it out and back with memcpy; the
// struct has to stay trivially copyable.
c_parser_run_t &R = s_ctx.run;

// Holds the run mutex for a scope, and releases it when an error exit unwinds. A run started
// inside a parse locks again on the same thread, so the mutex must allow recursive locking. Before
// c_parser_init there is no mutex and nothing is locked.
class run_lock {
  public:
    run_lock()
    {
        if (s_ctx.mutex)
            hmi_os_mutex_lock(s_ctx.mutex);
    }
    ~run_lock()
    {
        if (s_ctx.mutex)
            hmi_os_mutex_unlock(s_ctx.mutex);
    }
    run_lock(const run_lock &) = delete;
    run_lock &operator=(const run_lock &) = delete;
};

/** Counts one recursive entry; too many end the run with error 13. */
class depth_guard {
  public:
    depth_guard()
    {
        // Entry 160 passes and entry 161 throws. A constructor that throws gets no destructor
        // call, so the count then stays one too high until parse_nested sets it to 0 or copies the
        // outer run's state back.
        if (++R.depth > kDepthMax)
            c_parser_err(C_PARSER_ERR_MEMORY, nullptr);
    }
    ~depth_guard()
    {
        --R.depth;
    }
    depth_guard(const depth_guard &) = delete;
    depth_guard &operator=(const depth_guard &) = delete;
};

/** Pool copies of the string literal arguments of one command call. */
class arg_copies {
  public:
    arg_copies() = default;
    ~arg_copies()
    {
        for (char *p : copies_)
            if (p)
                hmi_free(p, __FILE__, __LINE__);
    }
    arg_copies(const arg_copies &) = delete;
    arg_copies &operator=(const arg_copies &) = delete;
    // Makes a terminated, unescaped copy of literal i, or returns null when the pool is exhausted.
    // The buffer relies on the unescaped text being no longer than the raw one. The copy is
    // released when this object leaves scope, so a command that needs the text later has to
    // duplicate it.
    char *make(u8 i, const c_parser_val_t &v)
    {
        copies_[i] = static_cast<char *>(hmi_malloc(u32{v.len} + 1u));
        if (copies_[i])
            parser_str_unescape(copies_[i], v.str, v.len);
        return copies_[i];
    }

  private:
    char *copies_[C_PARSER_ARGS] = {};
};

// In check mode the text is parsed in full, but no value is written, no command is invoked and no
// loop repeats.
bool checking()
{
    return R.mode == C_PARSER_MODE_CHECK;
}

bool is_num(const c_parser_val_t &v)
{
    return v.type <= C_PARSER_TYPE_U32;
}

// Stands for a value that a check cannot know, such as an attribute reached through an index. The
// operators let it pass instead of reporting a type error.
bool is_any(const c_parser_val_t &v)
{
    return v.type == C_PARSER_TYPE_ANY;
}

bool is_str(const c_parser_val_t &v)
{
    return v.type == C_PARSER_TYPE_STR;
}

/** Length of a string value: a literal's raw length, a variable's text length. */
u32 str_len(const c_parser_val_t &v)
{
    if (v.cls == C_PARSER_CLS_VALUE)
        return v.len;
    // A variable's len is its capacity, as str_put uses it, so the length of its text has to be
    // counted up to the terminator.
    return v.str ? static_cast<u32>(strlen(v.str)) : 0u;
}

void next()
{
    parser_lex_next(&R.lex);
}

// Copies the whole token buffer, terminator included, so each destination must hold
// PARSER_TOKEN_MAX + 1 bytes. Call it before next(), which replaces the token text.
void copy_name(char *dst)
{
    memcpy(dst, R.lex.tk_text, PARSER_TOKEN_MAX + 1);
}

// ---------------------------------------------------------------------------------------------
// Tokens

i32 c_parser_peek()
{
    // Lexer errors surface here, when a token is looked at, and not when it is read. The error
    // cases need no break because c_parser_err does not return: it throws or aborts the program.
    const parser_lex_t &lx = R.lex;
    switch (lx.tk) {
        case TK_UNKNOWN:
            c_parser_err(C_PARSER_ERR_TOKEN, "%s", lx.tk_text);
        case TK_TOO_LONG:
            c_parser_err(C_PARSER_ERR_TOO_LONG, "%.4s...", lx.tk_text);
        case TK_NUM_BIG:
            c_parser_err(C_PARSER_ERR_ARITH, nullptr);
        case TK_STR_OPEN:
            c_parser_err(C_PARSER_ERR_EXPECT, nullptr);
        default:
            return lx.tk;
    }
}

void c_parser_expect(i32 code)
{
    // Looking through c_parser_peek reports a malformed token as such before the mismatch is
    // reported. In a mismatch the expected character itself becomes the error text.
    if (c_parser_peek() != code)
        c_parser_err(C_PARSER_ERR_EXPECT, "%c", code);
    next();
}

void skip_line_ends()
{
    while (c_parser_peek() == '\n')
        next();
}

/** Pass over `open` ... matching `close` (the current token is `open`). */
void skip_group(i32 open, i32 close)
{
    next();
    // Starts at 1 for the opening token already passed. For "{ a { b } }" the level goes 1, 2, 1,
    // 0, and the last next() leaves the token after the outer close. Each token goes through
    // c_parser_peek, so a malformed one ends the run even in a skipped block.
    for (u32 level = 1; level;) {
        i32 tk = c_parser_peek();
        if (tk == TK_END)
            c_parser_err(C_PARSER_ERR_EXPECT, "%c", close);
        if (tk == open)
            level++;
        else if (tk == close)
            level--;
        next();
    }
}

/** Pass over tokens up to the `)` that closes the current parenthesis (not consumed). */
void skip_to_close()
{
    // Starts at 0 because the opening parenthesis lies behind. In "(b) , c)" the level goes to 1
    // and back to 0, and the walk stops at the last parenthesis. At the end of the text it returns
    // without an error; the caller's expect reports the missing parenthesis.
    for (u32 level = 0;;) {
        i32 tk = c_parser_peek();
        if (tk == TK_END)
            return;
        if (tk == '(') {
            level++;
        } else if (tk == ')') {
            if (level == 0)
                return;
            level--;
        }
        next();
    }
}

void skip_block()
{
    skip_group('{', '}');
    // Passing the line ends as well lets the caller find an else that stands on a later line.
    // c_parser_block ends the same way.
    skip_line_ends();
}

// ---------------------------------------------------------------------------------------------
// Expressions

c_parser_val_t c_parser_expr();

// Signed 32-bit arithmetic that wraps. Adding, subtracting and multiplying go through u32 because
// signed overflow is undefined in C++: 2147483647 + 1 gives -2147483648. Comparisons are signed
// and give 0 or 1.
i32 c_parser_calc(i32 a, i32 b, i32 op)
{
    u32 ua = static_cast<u32>(a);
    u32 ub = static_cast<u32>(b);
    switch (op) {
        case '+':
            return static_cast<i32>(ua + ub);
        case '-':
            return static_cast<i32>(ua - ub);
        case '*':
            return static_cast<i32>(ua * ub);
        case '/':
        case '%':
            if (b == 0) {
                // A check cannot know the divisor's run-time value.
                if (checking())
                    return 0;
                c_parser_err(C_PARSER_ERR_ARITH, nullptr);
            }
            // The smallest i32 divided by -1 does not fit and would be undefined, in the remainder
            // too. Negating as unsigned gives -2147483648 again for that value and the normal
            // result for others, such as 7 / -1 = -7.
            if (b == -1)
                return op == '/' ? static_cast<i32>(0u - ua) : 0;
            return op == '/' ? a / b : a % b;
        case '<':
            return a < b;
        case '>':
            return a > b;
        case TK_LE:
            return a <= b;
        case TK_GE:
            return a >= b;
        case TK_EQ:
            return a == b;
        case TK_NE:
            return a != b;
        default:
            return 0;
    }
}

/** One binary operation on two values; the result keeps the left operand's record. */
void combine(c_parser_val_t &l, const c_parser_val_t &r, i32 op)
{
    // With an unknown operand nothing is computed and the left record stays as it is; the type
    // test below is passed over too, since the type is not known.
    if (is_any(l) || is_any(r))
        return;
    if (!is_num(l) || !is_num(r))
        c_parser_err(C_PARSER_ERR_TYPE, nullptr);
    l.val = c_parser_calc(l.val, r.val, op);
}

/** A plain name: local, else finder 1. */
c_parser_val_t factor_sym()
{
    c_parser_val_t v{};
    copy_name(R.name);
    // Locals are searched first, so a local hides a widget of the same name.
    if (parser_var_get(R.name, &v) == 0) {
        next();
        return v;
    }
    if (c_parser_find_var(C_PARSER_CLS_WID, R.name, -1, &v) != 0)
        c_parser_err(C_PARSER_ERR_NAME, "%s", R.name);
    v.cls = C_PARSER_CLS_WID;
    next();
    return v;
}

/** A dotted name: finder 1, else finder 2. */
c_parser_val_t factor_dotted()
{
    c_parser_val_t v{};
    copy_name(R.name);
    if (c_parser_find_var(C_PARSER_CLS_WID, R.name, -1, &v) == 0) {
        v.cls = C_PARSER_CLS_WID;
    } else {
        // Clears whatever the first finder may have left in the record before the second one fills
        // it.
        v = c_parser_val_t{};
        if (c_parser_find_var(C_PARSER_CLS_SYS, R.name, -1, &v) != 0)
            c_parser_err(C_PARSER_ERR_NAME, "%s", R.name);
        v.cls = C_PARSER_CLS_SYS;
    }
    next();
    return v;
}

/** `wid[` index `].` attribute. */
c_parser_val_t factor_array()
{
    if (strcmp(R.lex.tk_text, "wid") != 0)
        c_parser_err(C_PARSER_ERR_NAME, "%s", R.lex.tk_text);
    next();
    c_parser_expect('[');
    c_parser_val_t idx = c_parser_expr();
    // An index must be a number; in a check it may also be an unknown value.
    if (!is_num(idx) && !is_any(idx))
        c_parser_err(C_PARSER_ERR_TYPE, nullptr);
    c_parser_expect(']');
    c_parser_expect('.');
    i32 tk = c_parser_peek();
    if (tk != TK_SYM && tk != TK_DOTTED)
        c_parser_err(C_PARSER_ERR_NAME, "%s", R.lex.tk_text);
    // The name is taken after the index was read, because the index expression can look up names
    // itself and overwrite R.name, which the errors below and in c_parser_assign print.
    copy_name(R.name);
    c_parser_val_t v{};
    // During a check the index has no real value, so the finder is not asked and the attribute
    // becomes an unknown value. A wrong attribute name therefore shows only in a run.
    if (checking()) {
        v.type = C_PARSER_TYPE_ANY;
        v.cls = C_PARSER_CLS_WID;
    } else {
        // Widget ids are never negative; a negative index must not turn into a search by name.
        if (is_any(idx) || idx.val < 0 || c_parser_find_var(C_PARSER_CLS_WID, R.name, idx.val, &v) != 0)
            c_parser_err(C_PARSER_ERR_NAME, "%s", R.name);
        v.cls = C_PARSER_CLS_WID;
    }
    next();
    return v;
}

c_parser_val_t c_parser_factor()
{
    depth_guard guard;
    c_parser_val_t v{};
    switch (c_parser_peek()) {
        // The minus applies to the next factor alone, so in "-2 * 3" the 2 is negated first and
        // c_parser_term then multiplies by 3. Negating as unsigned keeps the smallest i32 defined;
        // it stays itself.
        case '-': {
            next();
            v = c_parser_factor();
            if (is_any(v))
                return v;
            if (!is_num(v))
                c_parser_err(C_PARSER_ERR_TYPE, "-");
            v.val = static_cast<i32>(0u - static_cast<u32>(v.val));
            v.type = C_PARSER_TYPE_I8;
            return v;
        }
        case '(':
            next();
            if (c_parser_peek() == ')')
                c_parser_err(C_PARSER_ERR_EMPTY, nullptr);
            v = c_parser_expr();
            // Parentheses hold numbers or unknown values; a string inside them is a type error.
            if (is_str(v))
                c_parser_err(C_PARSER_ERR_TYPE, nullptr);
            c_parser_expect(')');
            return v;
        case TK_NUM:
            v.type = C_PARSER_TYPE_I32;
            v.val = R.lex.tk_val;
            next();
            return v;
        case TK_STR:
            v.type = C_PARSER_TYPE_STR;
            // Literals are only read: the text stays the caller's.
            v.str = const_cast<char *>(R.lex.tk_str);
            // The record's length is 16 bits wide. A literal of 70000 bytes is cut to 65535; a
            // plain cast would leave 4464.
            v.len = R.lex.tk_len > 0xFFFF ? 0xFFFF : static_cast<u16>(R.lex.tk_len);
            next();
            return v;
        case TK_SYM:
            return factor_sym();
        case TK_DOTTED:
            return factor_dotted();
        case TK_ARRAY:
            return factor_array();
        default:
            c_parser_err(C_PARSER_ERR_TOKEN, "%s", R.lex.tk_text);
    }
}

// Folds factors from the left, so 7 / 2 * 2 is 3 * 2 = 6. Together with c_parser_expr, which folds
// whole terms, this gives the usual precedence: 2 + 3 * 4 is 14 and 10 - 4 - 3 is 3.
c_parser_val_t c_parser_term()
{
    c_parser_val_t v = c_parser_factor();
    for (;;) {
        i32 op = c_parser_peek();
        if (op != '*' && op != '/' && op != '%')
            return v;
        next();
        c_parser_val_t r = c_parser_factor();
        combine(v, r, op);
    }
}

c_parser_val_t c_parser_expr()
{
    c_parser_val_t v = c_parser_term();
    for (;;) {
        i32 op = c_parser_peek();
        if (op != '+' && op != '-')
            return v;
        next();
        c_parser_val_t r = c_parser_term();
        combine(v, r, op);
    }
}

// ---------------------------------------------------------------------------------------------
// Conditions

bool is_rel_op(i32 tk)
{
    return tk == '<' || tk == '>' || tk == TK_LE || tk == TK_GE || tk == TK_EQ || tk == TK_NE;
}

/** A value alone as a relation. */
u8 truth(const c_parser_val_t &v)
{
    if (is_num(v))
        return v.val != 0;
    if (is_str(v))
        return str_len(v) != 0;
    // An unknown value counts as true, which is enough for a check because it parses both branches
    // anyway.
    if (is_any(v))
        return 1;
    c_parser_err(C_PARSER_ERR_TYPE, nullptr);
}

/** Strings are equal when their lengths and their first that-many characters are. */
bool str_equal(const c_parser_val_t &a, const c_parser_val_t &b)
{
    u32 la = str_len(a);
    if (la != str_len(b))
        return false;
    // Two empty strings are equal without reading them, as either pointer may be null when the
    // length is 0.
    return la == 0 || memcmp(a.str, b.str, la) == 0;
}

u8 c_parser_rel_expr()
{
    c_parser_val_t a = c_parser_expr();
    i32 op = c_parser_peek();
    // A value without a relational operator is accepted only before &&, || or a closing
    // parenthesis.
    if (op == TK_AND || op == TK_OR || op == ')')
        return truth(a);
    if (!is_rel_op(op))
        c_parser_err(C_PARSER_ERR_EXPECT, nullptr);
    next();
    c_parser_val_t b = c_parser_expr();
    // An unknown side leaves nothing to compare. truth(a) still refuses a left side that is
    // neither number, string nor unknown.
    if (is_any(a) || is_any(b))
        return truth(a);
    if (is_num(a) && is_num(b))
        return c_parser_calc(a.val, b.val, op) != 0;
    // Strings know just equal and unequal; an ordering such as less-than falls through to the type
    // error.
    if (is_str(a) && is_str(b) && (op == TK_EQ || op == TK_NE))
        return str_equal(a, b) == (op == TK_EQ);
    c_parser_err(C_PARSER_ERR_TYPE, nullptr);
}

// Evaluates relations from left to right. In a check the right sides are parsed whatever the left
// side gives, so that their errors are found.
u8 c_parser_and_expr()
{
    u8 v = c_parser_rel_expr();
    while (c_parser_peek() == TK_AND) {
        if (!checking() && !v) {
            skip_to_close();
            return 0;
        }
        next();
        u8 r = c_parser_rel_expr();
        v = v && r;
    }
    return v;
}

u8 c_parser_or_expr()
{
    depth_guard guard;
    u8 v = c_parser_and_expr();
    while (c_parser_peek() == TK_OR) {
        if (!checking() && v) {
            skip_to_close();
            return 1;
        }
        next();
        u8 r = c_parser_and_expr();
        v = v || r;
    }
    return v;
}

/** `(` condition `)` followed by the `{` of a block. */
u8 paren_cond()
{
    c_parser_expect('(');
    if (c_parser_peek() == ')')
        c_parser_err(C_PARSER_ERR_EMPTY, nullptr);
    u8 c = c_parser_or_expr();
    c_parser_expect(')');
    // The opening brace may stand on a later line. It is left as the current token, which
    // c_parser_block and skip_block both need as their start.
    skip_line_ends();
    if (c_parser_peek() != '{')
        c_parser_err(C_PARSER_ERR_EXPECT, "%c", '{');
    return c;
}

// ---------------------------------------------------------------------------------------------
// Assignments

void c_parser_backup_cookie(const c_parser_val_t &t)
{
    // Refuses a cookie larger than the buffer before copying. The rest of the buffer is zeroed, so
    // no bytes of an earlier target remain behind a shorter cookie.
    if (t.cookie_len > C_PARSER_COOKIE_MAX)
        c_parser_err(C_PARSER_ERR_MEMORY, nullptr);
    memset(R.backup, 0, sizeof(R.backup));
    if (t.cookie && t.cookie_len)
        memcpy(R.backup, t.cookie, t.cookie_len);
}

/** Remove the last n characters (counted in the configured text encoding). */
void str_cut(const c_parser_val_t &t, i32 n)
{
    // A count of zero or less changes nothing, and neither does a check, whose need_num gives 0
    // for an unknown value.
    if (checking() || !t.str || n <= 0)
        return;
    u32 chars = _lv_txt_get_encoded_length(t.str);
    if (static_cast<u32>(n) >= chars)
        t.str[0] = 0;
    else
        t.str[_lv_txt_encoded_get_byte_id(t.str, chars - static_cast<u32>(n))] = 0;
}

/** Copy or append a string source into the target, bounded by the target's capacity; a
 *  character that does not fit whole is left out. */
void str_put(const c_parser_val_t &t, const c_parser_val_t &s, bool append)
{
    if (checking() || !t.str)
        return;
    i32 cur = append ? static_cast<i32>(strlen(t.str)) : 0;
    // A text longer than its capacity leaves no room, never a negative one.
    i32 room = i32{t.len} - cur;
    if (room < 0)
        room = 0;
    u32 n = s.str ? s.len : 0u;
    if (n > static_cast<u32>(room))
        n = wid_com_txt_fit(s.str, static_cast<u32>(room));
    parser_str_unescape(t.str + cur, s.str, n);
}

void need_str(const c_parser_val_t &s)
{
    // An unknown value is accepted during a check only; in a run it is a type error like any other
    // non-string.
    if (!is_str(s) && !(checking() && is_any(s)))
        c_parser_err(C_PARSER_ERR_TYPE, nullptr);
}

i32 need_num(const c_parser_val_t &n)
{
    if (!is_num(n) && !(checking() && is_any(n)))
        c_parser_err(C_PARSER_ERR_TYPE, nullptr);
    return is_num(n) ? n.val : 0;
}

// Works directly on the target's text, operand by operand: for t = "ab" + "c" - 1 it becomes "ab",
// then "abc", then "ab". An error in a later operand therefore leaves the earlier steps in place.
void assign_string(const c_parser_val_t &t, i32 op)
{
    switch (op) {
        case TK_DEC:
            next();
            str_cut(t, 1);
            return;
        case '=':
        case TK_ADD_SET: {
            next();
            // Operands are read as single factors. c_parser_expr would take the following + itself
            // and refuse the strings as a type error.
            c_parser_val_t s = c_parser_factor();
            need_str(s);
            str_put(t, s, op == TK_ADD_SET);
            for (;;) {
                i32 more = c_parser_peek();
                if (more != '+' && more != '-')
                    return;
                next();
                s = c_parser_factor();
                if (more == '+') {
                    need_str(s);
                    str_put(t, s, true);
                } else {
                    str_cut(t, need_num(s));
                }
            }
        }
        case TK_SUB_SET: {
            next();
            c_parser_val_t n = c_parser_expr();
            str_cut(t, need_num(n));
            return;
        }
        default:
            c_parser_err(C_PARSER_ERR_EXPECT, nullptr);
    }
}

// Returns the new value without storing it; c_parser_assign writes it once the end of the
// statement has been checked.
i32 assign_number(const c_parser_val_t &t, i32 op)
{
    switch (op) {
        case TK_INC:
        case TK_DEC:
            next();
            return c_parser_calc(t.val, 1, op == TK_INC ? '+' : '-');
        case '=':
        case TK_ADD_SET:
        case TK_SUB_SET:
        case TK_MUL_SET:
        case TK_DIV_SET:
        case TK_MOD_SET: {
            next();
            c_parser_val_t r = c_parser_expr();
            if (is_str(r) && !is_any(t))
                c_parser_err(C_PARSER_ERR_ASSIGN, nullptr);
            if (op == '=')
                return r.val;
            constexpr i32 kOps[] = {'+', '-', '*', '/', '%'};
            // Indexes the table by distance from TK_ADD_SET, so the five token codes must stay
            // consecutive and in the table's order. For -= the distance is 1, which picks the
            // minus.
            return c_parser_calc(t.val, r.val, kOps[op - TK_ADD_SET]);
        }
        default:
            c_parser_err(C_PARSER_ERR_EXPECT, nullptr);
    }
}

void c_parser_assign()
{
    c_parser_val_t t = c_parser_factor();
    if (t.type == C_PARSER_TYPE_WID || t.type == C_PARSER_TYPE_PAGE)
        c_parser_err(C_PARSER_ERR_ASSIGN, nullptr);
    // Tested before the right side is read, while R.name still holds the target's name for the
    // message.
    if (t.ro)
        c_parser_err(C_PARSER_ERR_ASSIGN, "%s", R.name);
    // Reading the right side asks the finders again, so the cookie is copied now and
    // c_parser_write_back uses the copy instead of the finder's pointer.
    c_parser_backup_cookie(t);
    i32 op = c_parser_peek();
    i32 value = 0;
    if (is_num(t) || is_any(t))
        value = assign_number(t, op);
    else if (is_str(t) && t.cls != C_PARSER_CLS_VALUE)
        assign_string(t, op);
    else
        c_parser_err(C_PARSER_ERR_ASSIGN, nullptr);
    // Checks what follows before anything is written back, so a number target keeps its old value
    // if the statement is malformed. The closing parenthesis is allowed for the step of a for
    // loop.
    i32 end = c_parser_peek();
    if (end != ')' && end != '\n' && end != TK_END && end != '}' && end != ';')
        c_parser_err(C_PARSER_ERR_EXPECT, nullptr);
    if (!checking())
        c_parser_write_back(&t, value);
}

// ---------------------------------------------------------------------------------------------
// Command calls

/** printh with a list of hexadecimal byte pairs: one byte-array argument. */
bool read_byte_list(u8 *argc)
{
    // Tries the raw byte form first. If no bytes are found, the saved position is restored and
    // read_args parses the same parenthesis as ordinary arguments.
    parser_lex_t saved = R.lex;
    i32 n = parser_lex_hex_bytes(&R.lex, ')', R.hex, kHexMax);
    if (n <= 0) {
        R.lex = saved;
        return false;
    }
    bool closed = R.lex.tk == ')';
    next();
    if (!closed)
        c_parser_err(C_PARSER_ERR_EXPECT, "%c", ')');
    c_parser_val_t &a = R.args[0];
    a.type = C_PARSER_TYPE_BYTES;
    a.str = reinterpret_cast<char *>(R.hex);
    a.len = static_cast<u16>(n);
    *argc = 1;
    return true;
}

u8 read_args()
{
    // In a run, covx writes to its second argument. That one is read as a single factor to keep
    // the target's own record, tested for read-only and has its cookie backed up, as in
    // c_parser_assign.
    bool covx = !checking() && strcmp(R.api_name, "covx") == 0;
    u8 argc = 0;
    c_parser_expect('(');
    // Stopping at the end of the text leaves the missing parenthesis to the expect below.
    for (i32 tk; (tk = c_parser_peek()) != ')' && tk != TK_END;) {
        if (argc == C_PARSER_ARGS - 1)
            c_parser_err(C_PARSER_ERR_ARG_COUNT, nullptr);
        c_parser_val_t v = covx ? c_parser_factor() : c_parser_expr();
        if (covx && argc == 1) {
            if (v.ro)
                c_parser_err(C_PARSER_ERR_ASSIGN, "%s", R.name);
            c_parser_backup_cookie(v);
        }
        R.args[argc++] = v;
        // The comma is optional: "1 2" gives two arguments. An operator still joins its
        // neighbours, so "a -1" is one argument, a minus 1.
        if (c_parser_peek() == ',')
            next();
    }
    c_parser_expect(')');
    return argc;
}

void c_parser_call()
{
    copy_name(R.api_name);
    memset(R.args, 0, sizeof(R.args));
    next();
    u8 argc = 0;
    if (strcmp(R.api_name, "printh") != 0 || !read_byte_list(&argc))
        argc = read_args();
    const c_parser_api_t *api = s_ctx.api;
    u8 row = 0;
    // The lookup takes place in a check as well and comes after the arguments, because it is given
    // them and their count. An unknown command is thus reported after any error inside its
    // parentheses.
    if (!api || !api->lookup || api->lookup(R.api_name, R.args, argc, &row) != 0)
        c_parser_err(C_PARSER_ERR_NAME, "%s", R.api_name);
    if (!checking()) {
        arg_copies copies;
        for (u8 i = 0; i < argc; i++) {
            c_parser_val_t &a = R.args[i];
            // A literal still points into the script, unterminated and with its escapes, so it is
            // replaced by a pool copy. Strings of variables are passed by their own pointer.
            if (!is_str(a) || a.cls != C_PARSER_CLS_VALUE)
                continue;
            a.str = copies.make(i, a);
            if (!a.str)
                c_parser_err(C_PARSER_ERR_MEMORY, nullptr);
        }
        // The copies live until this scope ends, also when the command leaves through the error
        // exit. R.args keeps the stale pointers until the next call zeroes them.
        if (api->invoke)
            api->invoke(R.args, row);
    }
    c_parser_expect(';');
    skip_line_ends();
}

// ---------------------------------------------------------------------------------------------
// Statements

i32 c_parser_exec_stmt();
i32 c_parser_check_stmt();

i32 c_parser_stmt()
{
    return checking() ? c_parser_check_stmt() : c_parser_exec_stmt();
}

void c_parser_block()
{
    depth_guard guard;
    next();
    skip_line_ends();
    for (i32 tk; (tk = c_parser_peek()) != '}';) {
        if (tk == TK_END)
            c_parser_err(C_PARSER_ERR_EXPECT, "%c", '}');
        // Each statement must consume the line ends behind it. Otherwise the loop would not see
        // the closing brace, and statement() would skip to it and report it as a wrong start.
        c_parser_stmt();
    }
    next();
    skip_line_ends();
}

void c_parser_skip_stmt()
{
    depth_guard guard;
    skip_line_ends();
    switch (c_parser_peek()) {
        case '{':
            skip_block();
            return;
        case '(': {
            parser_lex_t saved = R.lex;
            next();
            if (c_parser_peek() == ')')
                c_parser_err(C_PARSER_ERR_EMPTY, nullptr);
            // The look at the next token was just to find empty parentheses; skip_group needs the
            // opening one as its current token.
            R.lex = saved;
            skip_group('(', ')');
            c_parser_skip_stmt();
            return;
        }
        case TK_IF:
            next();
            if (c_parser_peek() == '(')
                skip_group('(', ')');
            skip_line_ends();
            if (c_parser_peek() == '{')
                skip_block();
            if (c_parser_peek() == TK_ELSE) {
                next();
                c_parser_skip_stmt();
            }
            return;
        case TK_WHILE:
            next();
            // The call passes over the parenthesised condition and, from that case, calls itself
            // once more for the block.
            c_parser_skip_stmt();
            return;
        default:
            return;
    }
}

void c_parser_if()
{
    next();
    u8 c = paren_cond();
    // A check parses the block and the else part, whatever the condition gave.
    if (checking()) {
        c_parser_block();
        if (c_parser_peek() == TK_ELSE) {
            next();
            c_parser_check_stmt();
        }
        return;
    }
    if (c) {
        c_parser_block();
        if (c_parser_peek() == TK_ELSE) {
            next();
            c_parser_skip_stmt();
        }
    } else {
        skip_block();
        if (c_parser_peek() == TK_ELSE) {
            next();
            // Taking a whole statement after else is what makes "else if" chains work: the if is
            // simply the next statement.
            c_parser_exec_stmt();
        }
    }
}

// Abort ends loops and not the run: the statements behind a loop still execute. While the flag is
// set, a loop stops after one pass of its body.
bool aborted()
{
    return s_ctx.abort.load(std::memory_order_relaxed);
}

void c_parser_while()
{
    next();
    if (checking()) {
        paren_cond();
        c_parser_block();
        return;
    }
    // Position of the condition's opening parenthesis. Every pass returns here and parses the
    // condition and the block again from the text.
    const parser_lex_t cond = R.lex;
    for (;;) {
        R.lex = cond;
        if (!paren_cond()) {
            skip_block();
            return;
        }
        c_parser_block();
        // The block has already moved past its closing brace, so returning here continues behind
        // the loop.
        if (aborted())
            return;
    }
}

void c_parser_for()
{
    next();
    c_parser_expect('(');
    if (c_parser_peek() == ')')
        c_parser_err(C_PARSER_ERR_EMPTY, nullptr);
    c_parser_assign();
    c_parser_expect(';');
    // The loop is driven by four saved positions: condition, step, body and end. For "i = 0; i <
    // 3; i++" the body runs with i at 0, 1 and 2; the step then makes it 3, the condition fails
    // and parsing resumes at end.
    const parser_lex_t cond = R.lex;
    u8 c = c_parser_or_expr();
    c_parser_expect(';');
    const parser_lex_t step = R.lex;
    // In the text the step comes before the body. A check parses it on the spot; a run passes over
    // it and executes it after each body.
    if (checking()) {
        c_parser_assign();
    } else {
        skip_to_close();
    }
    c_parser_expect(')');
    skip_line_ends();
    if (c_parser_peek() != '{')
        c_parser_err(C_PARSER_ERR_EXPECT, "%c", '{');
    if (checking()) {
        c_parser_block();
        return;
    }
    const parser_lex_t body = R.lex;
    skip_block();
    const parser_lex_t end = R.lex;
    while (c) {
        R.lex = body;
        c_parser_block();
        R.lex = step;
        c_parser_assign();
        c_parser_expect(')');
        if (aborted())
            break;
        R.lex = cond;
        c = c_parser_or_expr();
        c_parser_expect(';');
    }
    // Whether the condition failed, held not even once or the loop was aborted, parsing goes on
    // behind the block.
    R.lex = end;
}

/** One statement; `check` selects the error of a statement that starts with a wrong token. */
i32 statement(bool check)
{
    depth_guard guard;
    skip_line_ends();
    switch (c_parser_peek()) {
        case TK_END:
            return kStmtEnd;
        case '{':
            c_parser_block();
            return 0;
        case TK_IF:
            c_parser_if();
            return 0;
        case TK_WHILE:
            c_parser_while();
            return 0;
        case TK_FOR:
            c_parser_for();
            return 0;
        case TK_API:
            c_parser_call();
            return 0;
        case ';':
            next();
            skip_line_ends();
            return 0;
        case TK_SYM:
        case TK_DOTTED:
        case TK_ARRAY:
            c_parser_assign();
            c_parser_expect(';');
            skip_line_ends();
            return 0;
        case TK_NUM:
        case TK_STR:
            c_parser_err(C_PARSER_ERR_NAME, "%s", R.lex.tk_text);
        default:
            if (check)
                c_parser_err(C_PARSER_ERR_NAME, "%s", R.lex.tk_text);
            c_parser_err(C_PARSER_ERR_TOKEN, nullptr);
    }
}

i32 c_parser_exec_stmt()
{
    return statement(false);
}

i32 c_parser_check_stmt()
{
    return statement(true);
}

/** `int` name [= expression] {[,] name [= expression]} `;` */
void declaration()
{
    next();
    for (;;) {
        if (c_parser_peek() != TK_SYM)
            c_parser_err(C_PARSER_ERR_TOKEN, nullptr);
        // The name is defined before its initial value is read. A negative slot lets the rest of
        // the declaration parse, but the value is not stored.
        i32 slot = parser_var_define(R.lex.tk_text);
        next();
        if (c_parser_peek() == '=') {
            next();
            c_parser_val_t v = c_parser_expr();
            if (is_str(v))
                c_parser_err(C_PARSER_ERR_ASSIGN, nullptr);
            if (slot >= 0 && !checking() && is_num(v))
                parser_var_set(v.val, static_cast<u16>(slot));
        }
        i32 tk = c_parser_peek();
        if (tk == ',') {
            // After a comma another name is required, so "int a,;" is an error, while "int a b;"
            // declares two locals without one.
            next();
            continue;
        }
        if (tk == ';') {
            next();
            return;
        }
        if (tk != TK_SYM)
            c_parser_err(C_PARSER_ERR_EXPECT, "%c", ';');
    }
}

void c_parser_program()
{
    skip_line_ends();
    // Declarations are taken only ahead of the first statement. A later int reaches statement() as
    // a wrong start token.
    while (c_parser_peek() == TK_INT) {
        declaration();
        skip_line_ends();
    }
    // The empty body is intended: each call executes one statement until the end of the text is
    // reported.
    while (c_parser_stmt() != kStmtEnd) {
    }
}

// ---------------------------------------------------------------------------------------------
// Runs

/** Parse and execute the text; the result code (253 becomes 0). */
i32 parse(u8 mode, const char *text)
{
    R.mode = mode;
    R.name[0] = 0;
    R.api_name[0] = 0;
    // The lexer is set up and the first token read outside the try block. That is possible because
    // errors are raised by c_parser_peek, not while reading.
    parser_lex_init(&R.lex, text);
    parser_lex_next(&R.lex);
    try {
        c_parser_program();
    } catch (const c_parser_exit &e) {
        return e.code == C_PARSER_STOP ? 0 : e.code;
    }
    return 0;
}

/** Parse under the run lock and free the run's locals. A run that starts inside another run's parse
 *  on this thread (a finder or command running code directly) has locals of its own and keeps the
 *  outer run's state, depth and locals. */
i32 parse_nested(u8 mode, const char *text)
{
    struct parsing_count {
        parsing_count()
        {
            t_parsing++;
        }
        ~parsing_count()
        {
            t_parsing--;
        }
    };
    if (t_parsing == 0) {
        parsing_count count;
        R.depth = 0;
        const i32 result = parse(mode, text);
        // Reached after an error as well, since parse() turns the exit into a result code.
        parser_var_free_all();
        return result;
    }
    struct outer_run_t {
        c_parser_run_t run;
        parser_var_tab_t vars;
    };
    // Failing here returns the memory error without running the text and without a new error
    // message.
    outer_run_t *saved = static_cast<outer_run_t *>(hmi_malloc(sizeof(outer_run_t)));
    if (!saved)
        return C_PARSER_ERR_MEMORY;
    memcpy(&saved->run, &R, sizeof(R));
    parser_var_stash(&saved->vars);
    i32 result;
    {
        parsing_count count;
        // R.depth is not reset for a nested run, so kDepthMax bounds both runs together on the one
        // stack: with the outer run at 100, the inner one has 60 entries left.
        result = parse(mode, text);
    }
    parser_var_restore(&saved->vars);
    // Restores the outer run's lexer, arguments, mode and depth, so the finder or command that
    // started the inner run can return into an unchanged parse.
    memcpy(&R, &saved->run, sizeof(R));
    hmi_free(saved, __FILE__, __LINE__);
    return result;
}

i32 run(u8 mode, const char *text, u16 page_id, u8 wid_id, u8 event_id)
{
    // Runs nest through the run-end hook (clicked widgets' code runs in its drain); a chain of
    // widgets clicking each other would otherwise nest without end.
    if (t_active_runs >= C_PARSER_NEST_MAX) {
        log_w("run of page %u widget %u event %u skipped: %u runs nested", page_id, wid_id, event_id, t_active_runs);
        c_parser_war(C_PARSER_WAR_NESTED);
        return 0;
    }
    struct active_count {
        active_count()
        {
            t_active_runs++;
        }
        ~active_count()
        {
            t_active_runs--;
        }
    } active;
    const bool check = mode == C_PARSER_MODE_CHECK;
    i32 result = 0;
    {
        run_lock lock;
        // Taken before parse_nested raises the count; true when this run was started from within a
        // parse on this thread.
        const bool inner = t_parsing > 0;
        const u16 outer_page = s_ctx.page_id;
        const u8 outer_wid = s_ctx.wid_id;
        s_ctx.page_id = page_id;
        s_ctx.wid_id = wid_id;
        // The record is filled after a text has ended, so this catches the same event starting
        // again while the first one's hook still runs. Its text is not parsed and its result is 0.
        if (!check && s_ctx.run_page == i32{page_id} && s_ctx.run_wid == wid_id && s_ctx.run_evt == event_id)
            s_ctx.nested = 1;
        else
            result = parse_nested(mode, text ? text : "");
        // Only a run inside a parse puts the ids back. An outermost run leaves its own, which
        // c_parser_get_err then reports with the error.
        if (inner) {
            s_ctx.page_id = outer_page;
            s_ctx.wid_id = outer_wid;
        }
    }
    // A check runs on the host's thread: the guard, the record and the hook belong to the runs.
    if (check)
        return result;
    {
        run_lock lock;
        // The first run to get here sets the record; runs started by its hook find it taken and
        // leave it.
        if (s_ctx.run_page < 0) {
            s_ctx.run_page = page_id;
            s_ctx.run_wid = wid_id;
            s_ctx.run_evt = event_id;
        }
    }
    // Called without this run's lock, as the hook can take long and start further runs.
    if (s_ctx.run_end_cb)
        s_ctx.run_end_cb(result);
    u8 nested;
    {
        run_lock lock;
        s_ctx.run_page = -1;
        // The flag is copied and cleared under the lock, and the warning is raised after its
        // release.
        nested = s_ctx.nested;
        s_ctx.nested = 0;
    }
    if (nested)
        c_parser_war(C_PARSER_WAR_NESTED);
    return result;
}

} // namespace

i32 c_parser_init(void)
{
    // Makes a repeated init release the old mutex and locals first. Finders, commands and hooks
    // stay registered.
    c_parser_deinit();
    s_ctx.mutex = hmi_os_mutex_create();
    if (!s_ctx.mutex) {
        log_e("run mutex cannot be created");
        return -1;
    }
    s_ctx.run_page = -1;
    s_ctx.nested = 0;
    s_ctx.abort.store(false);
    return 0;
}

// Deletes the mutex that every run holds while parsing, so no run may be active.
void c_parser_deinit(void)
{
    parser_var_free_all();
    if (s_ctx.mutex) {
        hmi_os_mutex_delete(s_ctx.mutex);
        s_ctx.mutex = nullptr;
    }
}

i32 c_parser_run_event(char *code, u16 page_id, u8 wid_id, u8 event_id)
{
    return run(C_PARSER_MODE_EVENT, code, page_id, wid_id, event_id);
}

i32 c_parser_check(const char *code, u16 page_id, u8 wid_id)
{
    return run(C_PARSER_MODE_CHECK, code, page_id, wid_id, 0);
}

i32 c_parser_run_cmd(char *line)
{
    // All command lines run as page 0, widget 0, event 0, so the re-entry guard takes them for one
    // and the same event.
    return run(C_PARSER_MODE_CMD, line, 0, 0, 0);
}

void c_parser_err(i32 code, const char *fmt, ...)
{
    // Outside a parse there is no handler for the exception. The count is per thread, so an error
    // has to be raised on the thread that parses.
    if (t_parsing == 0) {
        log_a("error exit %d outside a run", code);
        std::abort();
    }
    // A stop is no error: parse() turns it into 0, and the message and line of an earlier error
    // stay as they are.
    if (code != C_PARSER_STOP) {
        if (fmt && *fmt) {
            va_list ap;
            va_start(ap, fmt);
            vsnprintf(s_ctx.err_msg, sizeof(s_ctx.err_msg), fmt, ap);
            va_end(ap);
        } else {
            // Without a text of its own, the error shows the script line of the current token, cut
            // to 255 bytes.
            const char *line = parser_lex_line_start(&R.lex);
            size_t n = parser_lex_line_len(&R.lex);
            if (n > sizeof(s_ctx.err_msg) - 1)
                n = sizeof(s_ctx.err_msg) - 1;
            memcpy(s_ctx.err_msg, line, n);
            s_ctx.err_msg[n] = 0;
        }
        s_ctx.err_line = parser_lex_line(&R.lex);
    }
    throw c_parser_exit{code};
}

i32 c_parser_finder_register(c_parser_finder_t *node)
{
    if (!node || node->id > 3)
        return -1;
    // One finder per id. Refusing a taken id also keeps a node from being linked twice, which
    // would close the list into a loop. The list links the caller's node itself, so it must
    // outlive its registration.
    for (const c_parser_finder_t *f = s_ctx.finders; f; f = f->next) {
        if (f->id == node->id)
            return -1;
    }
    node->next = s_ctx.finders;
    s_ctx.finders = node;
    return 0;
}

void c_parser_api_register(const c_parser_api_t *api)
{
    s_ctx.api = api;
}

void c_parser_set_run_end_cb(void (*cb)(i32 result))
{
    s_ctx.run_end_cb = cb;
}

void c_parser_set_war_cb(void (*cb)(i32 code))
{
    s_ctx.war_cb = cb;
}

void c_parser_get_err(c_parser_err_t *out)
{
    if (!out)
        return;
    // Hands out the internal buffer, not a copy: a later error overwrites it. A successful run
    // does not clear it, so read it only after a run that failed.
    out->msg = s_ctx.err_msg;
    out->line = s_ctx.err_line;
    out->page_id = s_ctx.page_id;
    out->wid_id = s_ctx.wid_id;
}

void c_parser_abort(void)
{
    s_ctx.abort.store(true);
}

void c_parser_war(i32 code)
{
    if (s_ctx.war_cb)
        s_ctx.war_cb(code);
}

static const c_parser_finder_t *finder(u8 id)
{
    for (const c_parser_finder_t *f = s_ctx.finders; f; f = f->next) {
        if (f->id == id)
            return f;
    }
    return nullptr;
}

i32 c_parser_find_var(u8 id, const char *name, i32 index, c_parser_val_t *out)
{
    const c_parser_finder_t *f = finder(id);
    // A missing finder looks the same as an unknown name, which lets factor_dotted go on to the
    // next one.
    return f && f->find ? f->find(name, index, out) : -1;
}

i32 c_parser_set_var(u8 id, i32 value, void *cookie)
{
    const c_parser_finder_t *f = finder(id);
    return f && f->set ? f->set(value, cookie) : -1;
}

void c_parser_write_back(const c_parser_val_t *target, i32 value)
{
    if (!target)
        return;
    // Uses the copy in R.backup, so c_parser_backup_cookie must have been called for this same
    // target, with no other target in between.
    void *cookie = target->cookie ? R.backup : nullptr;
    switch (target->cls) {
        case C_PARSER_CLS_LOCAL:
            parser_var_set_by_cookie(value, static_cast<const i32 *>(cookie));
            return;
        case C_PARSER_CLS_WID:
        case C_PARSER_CLS_SYS:
            if (c_parser_set_var(target->cls, value, cookie) != 0)
                c_parser_war(C_PARSER_WAR_RANGE);
            return;
        default:
            return;
    }
}
