/**
 * @file pinyin.h
 * The pinyin dictionary of the keyboards: for each syllable the candidate Chinese characters, once in UTF-8
 * (3 bytes a character) and once in GBK (2 bytes), with the same characters in the same order.
 *
 * Each copy is one array of entries: for every first letter a..z a run in alphabetical order ended by an
 * entry with a null `rest`, and an index of 27 pointers (the start of each letter's run, then the end of
 * the array). The letters i, u and v start no syllable; their run holds one empty entry. The tables are
 * generated at build time (gen_pinyin.js).
 */
#pragma once

#include "components/utilities/qel_def.h"

/** One syllable: the letters after its first one, and its candidates without separators. */
typedef struct {
    const char *rest; /**< null ends a letter's run */
    const char *cands;
} pinyin_entry_t;

extern const pinyin_entry_t *const pinyin_utf8_index[27];
extern const pinyin_entry_t *const pinyin_gbk_index[27];

/**
 * The candidates of the first syllable that begins with `py` (lower-case letters only; "z" finds za's).
 * @param py    NUL-terminated letters a..z
 * @param count receives the number of characters (bytes / 3) on a match; untouched otherwise
 * @return the UTF-8 candidates, or NULL for no match, an empty or non-lower-case `py`, or i, u, v first
 */
const char *pinyin_find_utf8(const char *py, i32 *count);
/** The same on the GBK copy; `count` is bytes / 2. */
const char *pinyin_find_gbk(const char *py, i32 *count);
