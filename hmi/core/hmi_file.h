/**
 * @file hmi_file.h
 * The project package reader: opens the package, checks the header and section-table checksums, loads
 * every record table into pool memory at start-up and afterwards serves record lookups and reads of
 * resource data at offsets.
 *
 * Format: all numbers little-endian, records packed. The 128-byte header gives the place of the 144-byte
 * section table; the table gives, for each of seven sections, its absolute file offset and record count.
 * Every section begins with its record table; every offset stored in a record is relative to the start of
 * its section.
 *
 * Lookups by id return the first record with that id. While no package is loaded every lookup finds
 * nothing and every read returns -1 without touching the buffer. Tables are read without a lock once
 * loaded; data reads are serialised by the reader's mutex.
 */
#pragma once

#include <bit>

#include "components/utilities/qel_def.h"

static_assert(std::endian::native == std::endian::little, "package records are read in place");

/** The header at file offset 0. */
typedef struct __attribute__((packed)) {
    u8 reserved0[8];
    u32 ver;  /**< written by the designer, not verified */
    u32 size; /**< written by the designer, not verified */
    u8 reserved1[16];
    u32 pro_ofs;  /**< absolute file offset of the section table */
    u32 pro_size; /**< bytes of the section table covered by pro_crc32 (144) */
    u8 reserved2[4];
    u32 pro_crc32; /**< checksum of the first pro_size bytes of the section table */
    u8 reserved3[26];
    u16 width;  /**< screen width in pixels */
    u16 height; /**< screen height in pixels */
    u8 reserved4[46];
    u32 crc32; /**< checksum of header bytes 0..123 */
} hmi_file_header_t;
static_assert(sizeof(hmi_file_header_t) == 128, "package header");

/** Section indexes, in the order of the section table. */
typedef enum {
    HMI_FILE_SEC_VIDEO = 0,
    HMI_FILE_SEC_AUDIO,
    HMI_FILE_SEC_GIF, /**< frame animations */
    HMI_FILE_SEC_PIC,
    HMI_FILE_SEC_FONT,
    HMI_FILE_SEC_CFG,
    HMI_FILE_SEC_PAGE,
    HMI_FILE_SEC_NUM
} hmi_file_sec_idx_t;

/** One entry of the section table. */
typedef struct __attribute__((packed)) {
    u32 ofs;   /**< absolute file offset of the section (its record table starts here) */
    u32 num;   /**< record count; only the low 16 bits are used */
    u32 size;  /**< section length; read only for the configuration section, where it caps cfg reads */
    u32 crc32; /**< written by the designer, not verified */
} hmi_file_sec_t;
static_assert(sizeof(hmi_file_sec_t) == 16, "section entry");

/** The section table. */
typedef struct __attribute__((packed)) {
    hmi_file_sec_t sec[HMI_FILE_SEC_NUM];
    u8 reserved[32];
} hmi_pro_dsc_t;
static_assert(sizeof(hmi_pro_dsc_t) == 144, "section table");

/** The record of a picture, a video or an animation. */
typedef struct __attribute__((packed)) {
    i16 id;
    u8 type; /**< pictures: 0 or 1 opaque, 2 with alpha */
    u16 width;
    u16 height;
    u32 size; /**< length of the data */
    u32 ofs;  /**< offset of the data in the section */
} hmi_file_res_t;
static_assert(sizeof(hmi_file_res_t) == 15, "resource record");

/** The record of a sound. */
typedef struct __attribute__((packed)) {
    i16 id;
    u8 type;
    u32 size;
    u32 ofs;
} hmi_file_audio_t;
static_assert(sizeof(hmi_file_audio_t) == 11, "audio record");

/** The record of a project font; the fields from in_ram on form the font's descriptor. The table and
 * bitmap offsets may be turned into pool addresses by the font module. */
typedef struct __attribute__((packed)) {
    i16 id;
    u16 line_h;
    u16 base_line;
    u8 in_ram;
    u8 bpp;
    u32 glyph_num;
    u16 first;
    u16 last;
    u32 unicode_ofs;
    u32 glyph_tab_ofs;
    u8 ascii;
    u32 bitmap_ofs;
    u32 bitmap_size;
} hmi_file_font_t;
static_assert(sizeof(hmi_file_font_t) == 33, "font record");

/** The configuration block. */
typedef struct __attribute__((packed)) {
    u8 reserved0[5];
    u8 dir;
    u8 bl;
    u8 ten;
    u8 vol;
    u8 pid;
    u8 ben;
    u8 code;
    u32 baud;
    u32 addr;
    u8 mask;
    u8 reserved1[43];
} hmi_cfg_info_t;
static_assert(sizeof(hmi_cfg_info_t) == 64, "configuration block");

/** The record of a page; its index in the table is the page id. */
typedef struct __attribute__((packed)) {
    u8 wid_num;   /**< widgets on the page, the page widget included */
    u32 seq_ofs;  /**< offset of the type list (wid_num u16 entries) */
    u32 pri_size; /**< length of the private attribute block */
    u32 pri_ofs;  /**< offset of the private attribute block */
    u32 pub_size; /**< length of the global attribute block */
    u32 pub_ofs;  /**< after loading: pool address of the preloaded global block (when pub_size is not 0) */
} hmi_file_page_t;
static_assert(sizeof(hmi_file_page_t) == 21, "page record");

/** Type-list entry bit of a global widget. */
#define HMI_FILE_WID_GLOBAL 0x100u

/** Open, check and load the package. 0, or: -1 cannot open; -2 no read mutex; -3 header; -4 header
 * checksum; -5 section table; -6 section-table checksum (or a covered length above 144); -7 configuration
 * block; -8 picture table; -9 font table; -10 audio, video or animation table; -11 page table or no pages;
 * -12 a page's global block. The codes from -3 on cover both a missing allocation and a short read. After
 * a failure nothing stays loaded, nothing stays allocated and the file is closed. */
int hmi_file_init(const char *path);
/** Release everything and close the file. */
void hmi_file_deinit(void);
/** 1 after a complete hmi_file_init. */
u8 hmi_file_is_loaded(void);

const hmi_file_header_t *hmi_file_get_header(void);
const hmi_pro_dsc_t *hmi_file_get_pro_dsc(void);
/** Entry `index` of the section table; null when not loaded or index >= 7. */
const hmi_file_sec_t *hmi_file_get_sec(u32 index);

/** Copy picture record number `index`; -1 when not loaded or out of range. */
int hmi_file_pic_get_by_index(u16 index, hmi_file_res_t *out);
/** Zero the output, then copy the record with that id; -1 when there is none. */
int hmi_file_pic_get(i16 id, hmi_file_res_t *out);
/** Read the whole data of the picture; 0 or -1 (unknown id or failed read). */
int hmi_file_pic_read(i16 id, void *buf);
/** Read len bytes at ofs within the picture's data (length before offset); 0 or -1. */
int hmi_file_pic_read_part(i16 id, u32 len, u32 ofs, void *buf);

/** Font record number `index`; null when out of range. */
hmi_file_font_t *hmi_file_font_get(u16 index);
/** Read len bytes at ofs of the font section; 0 or -1. */
int hmi_file_font_read(u32 ofs, u32 len, void *buf);

/** Page record of that page id; null when not loaded or out of range. */
const hmi_file_page_t *hmi_file_page_get(u16 page_id);
/** The preloaded global attribute block of that page, or null when it has none. */
void *hmi_file_page_get_pub(u16 page_id);
/** Read len bytes at ofs of the page section; 0 or -1. */
int hmi_file_page_read(u32 ofs, u32 len, void *buf);

/** Sound record with that id; null for -1, unknown ids or when not loaded. */
const hmi_file_audio_t *hmi_file_audio_get(i16 id);
/** Read len bytes at ofs within the sound's data (offset before length); 0 or -1. */
int hmi_file_audio_read(i16 id, u32 ofs, u32 len, void *buf);

/** Video record with that id; null for -1, unknown ids or when not loaded. */
const hmi_file_res_t *hmi_file_video_get(i16 id);
/** Read len bytes at ofs within the video's data (offset before length); 0 or -1. */
int hmi_file_video_read(i16 id, u32 ofs, u32 len, void *buf);

/** Animation record with that id; null for -1 or unknown ids. */
const hmi_file_res_t *hmi_file_gif_get(i16 id);
/** Absolute file offset of the animation's data; 0 for -1 or unknown ids. */
u32 hmi_file_gif_get_addr(i16 id);
/** Read len bytes at ofs within the animation's data (length before offset); 0 or -1. */
int hmi_file_gif_read(i16 id, u32 len, u32 ofs, void *buf);

/** Read min(len, configuration section size) bytes from the configuration section's start; 0 or -1. */
int hmi_file_cfg_read(void *buf, u32 len);
