// Fake variable finders, a fake command table and a fake command-event queue for the interpreter's
// tests, fuzz target and benchmark. Registered once per process (finders cannot be unregistered);
// fake::reset() restores every value between tests.
#pragma once

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "components/utilities/mem/qel_mem.h"
#include "hmi/c_parser/c_parser.h"
#include "hmi/port/pc/pc_drv_mem.h"
#include "hmi/port/pc/pc_drv_os.h"

namespace fake {

struct var_t {
    const char *name; // full name as a script writes it
    u8 wid;           // widget id (for wid[i].attr), 0xFF none
    const char *attr; // attribute name after the widget name
    u8 type;
    u8 ro;
    i32 min, max; // range when either is not 0
    i32 num;
    const char *text; // initial text of a string
    u16 cap;          // string capacity
    u16 cookie_len;   // 0: the usual 36 bytes
};

inline const var_t kVars[] = {
    {"n0.val", 4, "val", C_PARSER_TYPE_I32, 0, 0, 0, 0, nullptr, 0, 0},
    {"n1.val", 5, "val", C_PARSER_TYPE_I32, 0, 0, 0, 0, nullptr, 0, 0},
    {"btn1.opa", 1, "opa", C_PARSER_TYPE_U8, 0, 0, 255, 100, nullptr, 0, 0},
    {"btn1.id", 1, "id", C_PARSER_TYPE_U8, 1, 0, 0, 1, nullptr, 0, 0},
    {"btn1.name", 1, "name", C_PARSER_TYPE_STR, 1, 0, 0, 0, "btn1", 0, 0},
    {"txt1.txt.str", 2, "txt.str", C_PARSER_TYPE_STR, 0, 0, 0, 0, "", 8, 0},
    {"t1.txt.str", 3, "txt.str", C_PARSER_TYPE_STR, 0, 0, 0, 0, "", 16, 0},
    {"long.txt.str", 6, "txt.str", C_PARSER_TYPE_STR, 0, 0, 0, 0, "abcdefgh", 4, 0},
    {"big.val", 7, "val", C_PARSER_TYPE_I32, 0, 0, 0, 0, nullptr, 0, 81},
    {"sys.bl", 0xFF, nullptr, C_PARSER_TYPE_U8, 0, 0, 100, 50, nullptr, 0, 4},
    {"sys.dir", 0xFF, nullptr, C_PARSER_TYPE_U8, 1, 0, 3, 0, nullptr, 0, 4},
    {"sys.pid", 0xFF, nullptr, C_PARSER_TYPE_U8, 0, 0, 254, 0, nullptr, 0, 4},
};
constexpr size_t kVarCount = sizeof(kVars) / sizeof(kVars[0]);

struct widget_t {
    const char *name;
    u8 id;
    u8 type; // C_PARSER_TYPE_WID or C_PARSER_TYPE_PAGE
};

inline const widget_t kWidgets[] = {
    {"page0", 0, C_PARSER_TYPE_PAGE}, {"btn1", 1, C_PARSER_TYPE_WID}, {"txt1", 2, C_PARSER_TYPE_WID},
    {"a", 10, C_PARSER_TYPE_WID},     {"b", 11, C_PARSER_TYPE_WID},   {"c", 12, C_PARSER_TYPE_WID},
};

/** Live storage of the variables: numbers and 64-byte text buffers. */
struct store_t {
    i32 num[kVarCount];
    char text[kVarCount][64];
};

/** A recorded command invocation. */
struct call_t {
    std::string name;
    std::vector<u8> types;
    std::vector<i32> vals;
    std::vector<std::string> strs; // string or byte-array contents, empty otherwise
};

/** The record a real finder would hand out as its cookie (a widget reference of 36 bytes). */
struct cookie_t {
    i32 index;
    u8 rest[32];
};

struct big_cookie_t {
    i32 index;
    u8 rest[77];
};

struct state_t {
    store_t store;
    cookie_t cookie;
    big_cookie_t big_cookie;
    std::vector<std::pair<std::string, i32>> sets; // finder set calls: name, value
    std::vector<call_t> calls;
    std::vector<i32> warnings;
    std::vector<i32> run_ends;
    std::deque<u8> events;  // queued clicks (widget ids), at most 10
    std::string codes[256]; // event code of each widget id
    std::atomic<int> ticks{0};
    bool drain = true;
    std::function<void()> in_drain; // called from the run-end hook before the queue is drained
};

inline state_t &S()
{
    static state_t s;
    return s;
}

inline int var_index(const char *name)
{
    for (size_t i = 0; i < kVarCount; i++)
        if (strcmp(kVars[i].name, name) == 0)
            return static_cast<int>(i);
    return -1;
}

/** Index of a variable the tests name; an unknown name is a fault of the test. */
inline size_t slot(const char *name)
{
    int i = var_index(name);
    if (i < 0)
        abort();
    return static_cast<size_t>(i);
}

/** The live text of a string variable. */
inline std::string text(const char *name)
{
    return S().store.text[slot(name)];
}

inline i32 num(const char *name)
{
    return S().store.num[slot(name)];
}

inline void set_text(const char *name, const char *t)
{
    strncpy(S().store.text[slot(name)], t, 63);
}

inline void set_num(const char *name, i32 v)
{
    S().store.num[slot(name)] = v;
}

inline void fill(int i, c_parser_val_t *out, u8 cls)
{
    const var_t &v = kVars[i];
    out->type = v.type;
    out->cls = cls;
    out->ro = v.ro;
    if (v.type == C_PARSER_TYPE_STR) {
        out->str = S().store.text[i];
        out->len = v.cap;
        out->ptr = S().store.text[i];
    } else {
        out->val = S().store.num[i];
        out->ptr = &S().store.num[i];
    }
    if (v.cookie_len > sizeof(cookie_t)) {
        S().big_cookie.index = i;
        out->cookie = &S().big_cookie;
        out->cookie_len = v.cookie_len;
    } else {
        S().cookie.index = i;
        out->cookie = &S().cookie;
        out->cookie_len = sizeof(cookie_t);
    }
}

inline i32 find_wid(const char *name, i32 index, c_parser_val_t *out)
{
    if (index >= 0) {
        for (size_t i = 0; i < kVarCount; i++) {
            if (kVars[i].wid == index && kVars[i].attr && strcmp(kVars[i].attr, name) == 0) {
                fill(static_cast<int>(i), out, C_PARSER_CLS_WID);
                return 0;
            }
        }
        return -1;
    }
    for (const widget_t &w : kWidgets) {
        if (strcmp(w.name, name) == 0) {
            out->type = w.type;
            out->cls = C_PARSER_CLS_WID;
            out->ro = 1;
            out->val = w.id;
            return 0;
        }
    }
    int i = var_index(name);
    if (i < 0 || strncmp(name, "sys.", 4) == 0)
        return -1;
    fill(i, out, C_PARSER_CLS_WID);
    return 0;
}

inline i32 find_sys(const char *name, i32, c_parser_val_t *out)
{
    int i = var_index(name);
    if (i < 0 || strncmp(name, "sys.", 4) != 0)
        return -1;
    fill(i, out, C_PARSER_CLS_SYS);
    return 0;
}

inline i32 set_var(i32 value, void *cookie)
{
    int i = static_cast<const cookie_t *>(cookie)->index;
    const var_t &v = kVars[i];
    S().sets.emplace_back(v.name, value);
    if (v.ro)
        return -1;
    if (v.type == C_PARSER_TYPE_STR)
        return 0;
    i32 r = 0;
    if (v.min || v.max) {
        if (value < v.min) {
            value = v.min;
            r = -1;
        } else if (value > v.max) {
            value = v.max;
            r = -1;
        }
    }
    if (v.type == C_PARSER_TYPE_U8)
        value &= 0xFF;
    S().store.num[i] = value;
    // Assigning the page variable switches the page and ends the script, like the "page" command.
    if (strcmp(v.name, "sys.pid") == 0)
        c_parser_err(C_PARSER_STOP, nullptr);
    return r;
}

struct cmd_t {
    const char *name;
    u8 mask[12];
};

inline const cmd_t kCmds[] = {
    {"page", {0x12}},
    {"prints", {0x04, 0xFF}},
    {"click", {0x0A, 0x02}},
    {"covx", {0x06, 0x06, 0x02, 0x02}},
    {"printh", {0x26}},
    {"get", {0x06}},
    {"tick", {}},
    {"fail", {0x04}},
    {"any", {0xFF}},
    {"nest", {}},
};

inline bool type_allowed(u8 type, u8 mask)
{
    u8 bit = type <= C_PARSER_TYPE_U32     ? 0x02
             : type == C_PARSER_TYPE_STR   ? 0x04
             : type == C_PARSER_TYPE_WID   ? 0x08
             : type == C_PARSER_TYPE_PAGE  ? 0x10
             : type == C_PARSER_TYPE_BYTES ? 0x20
                                           : 0;
    return (bit & mask) != 0;
}

inline i32 lookup(const char *name, c_parser_val_t args[C_PARSER_ARGS], u8 count, u8 *row)
{
    for (u8 r = 0; r < sizeof(kCmds) / sizeof(kCmds[0]); r++) {
        if (strcmp(kCmds[r].name, name) != 0)
            continue;
        for (u8 j = 0; j < C_PARSER_ARGS; j++) {
            u8 m = kCmds[r].mask[j];
            if (args[j].type == C_PARSER_TYPE_ANY || m == 0xFF)
                break;
            if (m == 0) {
                if (count != j)
                    c_parser_err(C_PARSER_ERR_ARG_COUNT, "%s", name);
                break;
            }
            if (!type_allowed(args[j].type, m))
                c_parser_err(C_PARSER_ERR_ARG_TYPE, "%s", name);
        }
        *row = r;
        return 0;
    }
    c_parser_err(C_PARSER_ERR_NAME, "%s", name);
}

inline u8 running_wid()
{
    c_parser_err_t e;
    c_parser_get_err(&e);
    return e.wid_id;
}

inline i32 invoke(c_parser_val_t args[C_PARSER_ARGS], u8 row)
{
    call_t c;
    c.name = kCmds[row].name;
    for (u8 i = 0; i < C_PARSER_ARGS; i++) {
        const c_parser_val_t &a = args[i];
        c.types.push_back(a.type);
        c.vals.push_back(a.val);
        if (a.type == C_PARSER_TYPE_STR)
            c.strs.emplace_back(a.str ? a.str : "");
        else if (a.type == C_PARSER_TYPE_BYTES)
            c.strs.emplace_back(a.str, a.len);
        else
            c.strs.emplace_back();
    }
    S().calls.push_back(c);
    if (c.name == "page")
        c_parser_err(C_PARSER_STOP, nullptr);
    if (c.name == "tick")
        S().ticks++;
    if (c.name == "fail")
        c_parser_err(C_PARSER_ERR_MEMORY, "fail");
    if (c.name == "covx" && args[0].type <= C_PARSER_TYPE_U32 && args[1].type <= C_PARSER_TYPE_U32)
        c_parser_write_back(&args[1], args[0].val);
    if (c.name == "nest") {
        // Runs code directly from inside a command, as a widget setter sending an event could.
        // Its locals share names with the outer run's.
        char code[] = "int zz = 1, a = 4; n1.val = zz + a; if (1) { q; }";
        c_parser_run_event(code, 9, 99, 4);
    }
    if (c.name == "click") {
        u8 target = static_cast<u8>(args[0].val);
        if (target == running_wid())
            c_parser_war(134);
        else if (S().events.size() < 10)
            S().events.push_back(target);
    }
    return 0;
}

inline const c_parser_api_t kApi = {lookup, invoke};

/** The run-end hook: delivers queued clicks, each running the clicked widget's code. */
inline void drain(i32 result)
{
    S().run_ends.push_back(result);
    if (S().in_drain)
        S().in_drain();
    if (!S().drain)
        return;
    while (!S().events.empty()) {
        u8 w = S().events.front();
        S().events.pop_front();
        c_parser_run_event(S().codes[w].data(), 0, w, 0);
    }
}

inline void war(i32 code)
{
    S().warnings.push_back(code);
}

/** Register everything once, then restore all values and install the hooks again. */
inline void reset()
{
    static bool once = [] {
        pc_drv_os_init();
        pc_drv_mem_init();
        static c_parser_finder_t f1 = {1, find_wid, set_var, nullptr};
        static c_parser_finder_t f2 = {2, find_sys, set_var, nullptr};
        c_parser_finder_register(&f1);
        c_parser_finder_register(&f2);
        return true;
    }();
    (void)once;
    state_t &s = S();
    for (size_t i = 0; i < kVarCount; i++) {
        s.store.num[i] = kVars[i].num;
        memset(s.store.text[i], 0, sizeof(s.store.text[i]));
        if (kVars[i].text)
            strncpy(s.store.text[i], kVars[i].text, 63);
    }
    s.sets.clear();
    s.calls.clear();
    s.warnings.clear();
    s.run_ends.clear();
    s.events.clear();
    for (std::string &c : s.codes)
        c.clear();
    s.ticks = 0;
    s.drain = true;
    s.in_drain = nullptr;
    c_parser_init();
    c_parser_api_register(&kApi);
    c_parser_set_run_end_cb(drain);
    c_parser_set_war_cb(war);
}

/** Run a command line from a copy of `text`. */
/** The text in a block of exactly its length plus the terminator, so that the sanitizer sees a
 *  read behind the end of a script. */
class exact_text {
  public:
    explicit exact_text(const std::string &s) : buf_(new char[s.size() + 1])
    {
        memcpy(buf_.get(), s.c_str(), s.size() + 1);
    }
    char *get() const
    {
        return buf_.get();
    }

  private:
    std::unique_ptr<char[]> buf_;
};

/** Run a command line from an exact copy of `text`. */
inline i32 run(const std::string &text)
{
    exact_text copy(text);
    return c_parser_run_cmd(copy.get());
}

inline i32 check(const std::string &text)
{
    exact_text copy(text);
    return c_parser_check(copy.get(), 0, 0);
}

inline c_parser_err_t err()
{
    c_parser_err_t e;
    c_parser_get_err(&e);
    return e;
}

} // namespace fake
