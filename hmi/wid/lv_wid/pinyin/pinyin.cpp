/**
 * @file pinyin.cpp
 * Lookup in the pinyin dictionary: a prefix match within the entries of the first letter.
 */
#include "pinyin.h"

#include <string.h>

static bool is_lower_word(const char *py)
{
    for (const char *p = py; *p != '\0'; p++) {
        if (*p < 'a' || *p > 'z')
            return false;
    }
    return true;
}

/* The first entry of the letter's run whose rest begins with py's remaining letters. */
static const pinyin_entry_t *find_entry(const pinyin_entry_t *const index[27], const char *py)
{
    if (py == NULL || py[0] == '\0' || !is_lower_word(py))
        return NULL;
    char first = py[0];
    if (first == 'i' || first == 'u' || first == 'v')
        return NULL;
    const char *tail = py + 1;
    size_t n = strlen(tail);
    const pinyin_entry_t *end = index[first - 'a' + 1];
    for (const pinyin_entry_t *e = index[first - 'a']; e < end && e->rest != NULL; e++) {
        if (strncmp(e->rest, tail, n) == 0)
            return e;
    }
    return NULL;
}

static const char *find_in(const pinyin_entry_t *const index[27], const char *py, i32 *count, u32 width)
{
    const pinyin_entry_t *e = find_entry(index, py);
    if (e == NULL)
        return NULL;
    if (count)
        *count = (i32)(strlen(e->cands) / width);
    return e->cands;
}

const char *pinyin_find_utf8(const char *py, i32 *count)
{
    return find_in(pinyin_utf8_index, py, count, 3);
}

const char *pinyin_find_gbk(const char *py, i32 *count)
{
    return find_in(pinyin_gbk_index, py, count, 2);
}
