/**
 * @file parser_var.cpp
 * The table of script local variables.
 */
#include "hmi/c_parser/parser_var.h"

#include <cstring>

#include "hmi/port/hmi_mem.h"

namespace {

// A slot owns its name copy, and a null name is the only mark of a free slot.
parser_var_tab_t s_vars;

} // namespace

i32 parser_var_find(const char *name)
{
    for (i32 i = 0; i < PARSER_VAR_MAX; i++) {
        // The null test must come first, because `strcmp` cannot take the name of a free slot.
        if (s_vars.slots[i].name && strcmp(s_vars.slots[i].name, name) == 0)
            return i;
    }
    return -1;
}

i32 parser_var_define(const char *name)
{
    if (parser_var_find(name) >= 0)
        c_parser_err(C_PARSER_ERR_REDEFINED, "%s", name);
    for (i32 i = 0; i < PARSER_VAR_MAX; i++) {
        parser_var_slot_t *slot = &s_vars.slots[i];
        if (slot->name)
            continue;
        // The size counts the terminating zero, so "abc" takes 4 bytes and `memcpy` brings the
        // terminator along.
        size_t n = strlen(name) + 1;
        char *copy = static_cast<char *>(hmi_malloc(static_cast<u32>(n)));
        if (!copy)
            c_parser_err(C_PARSER_ERR_MEMORY, nullptr);
        memcpy(copy, name, n);
        slot->name = copy;
        slot->value = 0;
        return i;
    }
    return -1;
}

i32 parser_var_get(const char *name, c_parser_val_t *out)
{
    i32 i = parser_var_find(name);
    if (i < 0)
        return -1;
    *out = c_parser_val_t{};
    out->type = C_PARSER_TYPE_I32;
    out->cls = C_PARSER_CLS_LOCAL;
    out->ro = 0;
    out->val = s_vars.slots[i].value;
    out->ptr = &s_vars.slots[i].value;
    // The slot index goes into the shared table, so the next successful lookup overwrites it.
    s_vars.cookie = i;
    out->cookie = &s_vars.cookie;
    out->cookie_len = sizeof(s_vars.cookie);
    return 0;
}

void parser_var_set(i32 value, u16 index)
{
    if (index < PARSER_VAR_MAX)
        s_vars.slots[index].value = value;
}

i32 parser_var_set_by_cookie(i32 value, const i32 *cookie)
{
    // The index is checked on both sides before use: with 20 slots, 19 is stored and -1 or 20
    // changes nothing.
    if (cookie && *cookie >= 0 && *cookie < PARSER_VAR_MAX)
        s_vars.slots[*cookie].value = value;
    return 0;
}

void parser_var_free_all(void)
{
    for (parser_var_slot_t &slot : s_vars.slots) {
        if (slot.name)
            hmi_free(slot.name, __FILE__, __LINE__);
        slot = parser_var_slot_t{};
    }
}

void parser_var_stash(parser_var_tab_t *out)
{
    *out = s_vars;
    // Clears without freeing, because the name pointers now belong to `out`.
    s_vars = parser_var_tab_t{};
}

void parser_var_restore(const parser_var_tab_t *in)
{
    // The nested run's names must go first, since the copy below overwrites the only pointers to
    // them.
    parser_var_free_all();
    s_vars = *in;
}
