/**
 * @file lv_symbol_def.h
 * The built-in symbols: UTF-8 strings of private-use code points that the built-in fonts hold.
 */
#pragma once

#define LV_SYMBOL_AUDIO "\xEF\x80\x81"         /* 0xF001 */
#define LV_SYMBOL_VIDEO "\xEF\x80\x88"         /* 0xF008 */
#define LV_SYMBOL_LIST "\xEF\x80\x8B"          /* 0xF00B */
#define LV_SYMBOL_OK "\xEF\x80\x8C"            /* 0xF00C */
#define LV_SYMBOL_CLOSE "\xEF\x80\x8D"         /* 0xF00D */
#define LV_SYMBOL_POWER "\xEF\x80\x91"         /* 0xF011 */
#define LV_SYMBOL_SETTINGS "\xEF\x80\x93"      /* 0xF013 */
#define LV_SYMBOL_HOME "\xEF\x80\x95"          /* 0xF015 */
#define LV_SYMBOL_DOWNLOAD "\xEF\x80\x99"      /* 0xF019 */
#define LV_SYMBOL_DRIVE "\xEF\x80\x9C"         /* 0xF01C */
#define LV_SYMBOL_REFRESH "\xEF\x80\xA1"       /* 0xF021 */
#define LV_SYMBOL_MUTE "\xEF\x80\xA6"          /* 0xF026 */
#define LV_SYMBOL_VOLUME_MID "\xEF\x80\xA7"    /* 0xF027 */
#define LV_SYMBOL_VOLUME_MAX "\xEF\x80\xA8"    /* 0xF028 */
#define LV_SYMBOL_IMAGE "\xEF\x80\xBE"         /* 0xF03E */
#define LV_SYMBOL_TINT "\xEF\x81\x83"          /* 0xF043 */
#define LV_SYMBOL_PREV "\xEF\x81\x88"          /* 0xF048 */
#define LV_SYMBOL_PLAY "\xEF\x81\x8B"          /* 0xF04B */
#define LV_SYMBOL_PAUSE "\xEF\x81\x8C"         /* 0xF04C */
#define LV_SYMBOL_STOP "\xEF\x81\x8D"          /* 0xF04D */
#define LV_SYMBOL_NEXT "\xEF\x81\x91"          /* 0xF051 */
#define LV_SYMBOL_EJECT "\xEF\x81\x92"         /* 0xF052 */
#define LV_SYMBOL_LEFT "\xEF\x81\x93"          /* 0xF053 */
#define LV_SYMBOL_RIGHT "\xEF\x81\x94"         /* 0xF054 */
#define LV_SYMBOL_PLUS "\xEF\x81\xA7"          /* 0xF067 */
#define LV_SYMBOL_MINUS "\xEF\x81\xA8"         /* 0xF068 */
#define LV_SYMBOL_EYE_OPEN "\xEF\x81\xAE"      /* 0xF06E */
#define LV_SYMBOL_EYE_CLOSE "\xEF\x81\xB0"     /* 0xF070 */
#define LV_SYMBOL_WARNING "\xEF\x81\xB1"       /* 0xF071 */
#define LV_SYMBOL_SHUFFLE "\xEF\x81\xB4"       /* 0xF074 */
#define LV_SYMBOL_UP "\xEF\x81\xB7"            /* 0xF077 */
#define LV_SYMBOL_DOWN "\xEF\x81\xB8"          /* 0xF078 */
#define LV_SYMBOL_LOOP "\xEF\x81\xB9"          /* 0xF079 */
#define LV_SYMBOL_DIRECTORY "\xEF\x81\xBB"     /* 0xF07B */
#define LV_SYMBOL_UPLOAD "\xEF\x82\x93"        /* 0xF093 */
#define LV_SYMBOL_CALL "\xEF\x82\x95"          /* 0xF095 */
#define LV_SYMBOL_CUT "\xEF\x83\x84"           /* 0xF0C4 */
#define LV_SYMBOL_COPY "\xEF\x83\x85"          /* 0xF0C5 */
#define LV_SYMBOL_SAVE "\xEF\x83\x87"          /* 0xF0C7 */
#define LV_SYMBOL_BARS "\xEF\x83\x89"          /* 0xF0C9 */
#define LV_SYMBOL_ENVELOPE "\xEF\x83\xA0"      /* 0xF0E0 */
#define LV_SYMBOL_CHARGE "\xEF\x83\xA7"        /* 0xF0E7 */
#define LV_SYMBOL_PASTE "\xEF\x83\xAA"         /* 0xF0EA */
#define LV_SYMBOL_BELL "\xEF\x83\xB3"          /* 0xF0F3 */
#define LV_SYMBOL_KEYBOARD "\xEF\x84\x9C"      /* 0xF11C */
#define LV_SYMBOL_GPS "\xEF\x84\xA4"           /* 0xF124 */
#define LV_SYMBOL_FILE "\xEF\x85\x9B"          /* 0xF15B */
#define LV_SYMBOL_WIFI "\xEF\x87\xAB"          /* 0xF1EB */
#define LV_SYMBOL_BATTERY_FULL "\xEF\x89\x80"  /* 0xF240 */
#define LV_SYMBOL_BATTERY_3 "\xEF\x89\x81"     /* 0xF241 */
#define LV_SYMBOL_BATTERY_2 "\xEF\x89\x82"     /* 0xF242 */
#define LV_SYMBOL_BATTERY_1 "\xEF\x89\x83"     /* 0xF243 */
#define LV_SYMBOL_BATTERY_EMPTY "\xEF\x89\x84" /* 0xF244 */
#define LV_SYMBOL_USB "\xEF\x8A\x87"           /* 0xF287 */
#define LV_SYMBOL_BLUETOOTH "\xEF\x8A\x93"     /* 0xF293 */
#define LV_SYMBOL_TRASH "\xEF\x8B\xAD"         /* 0xF2ED */
#define LV_SYMBOL_EDIT "\xEF\x8C\x84"          /* 0xF304 */
#define LV_SYMBOL_BACKSPACE "\xEF\x95\x9A"     /* 0xF55A */
#define LV_SYMBOL_SD_CARD "\xEF\x9F\x82"       /* 0xF7C2 */
#define LV_SYMBOL_NEW_LINE "\xEF\xA2\xA2"      /* 0xF8A2 */

/** Not a real glyph: a placeholder that some widgets use. */
#define LV_SYMBOL_DUMMY "\xEF\xA3\xBF"
#define LV_SYMBOL_BULLET "\xE2\x80\xA2" /* 0x2022 */
