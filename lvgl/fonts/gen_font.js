#!/usr/bin/env node
// Generates one built-in font source: gen_font.js <size> <output.cpp>.
// Runs the pinned converter over the text face and the symbol faces, then adapts the result to our font record.
'use strict';
const path = require('path');
const fs = require('fs');
const { execFileSync } = require('child_process');

const [size, out] = process.argv.slice(2);
if (!size || !out) {
  console.error('usage: gen_font.js <size> <output.cpp>');
  process.exit(2);
}
const here = __dirname;
const mods = path.join(here, 'node_modules');
const text_face = path.join(mods, 'typeface-montserrat', 'files', 'montserrat-latin-500.woff');
const fa = path.join(mods, '@fortawesome', 'fontawesome-free', 'webfonts');
const solid = path.join(fa, 'fa-solid-900.woff');
const brands = path.join(fa, 'fa-brands-400.woff');

const solid_syms = [
  0xF001, 0xF008, 0xF00B, 0xF00C, 0xF00D, 0xF011, 0xF013, 0xF015, 0xF019, 0xF01C, 0xF021, 0xF026,
  0xF027, 0xF028, 0xF03E, 0xF043, 0xF048, 0xF04B, 0xF04C, 0xF04D, 0xF051, 0xF052, 0xF053, 0xF054,
  0xF067, 0xF068, 0xF06E, 0xF070, 0xF071, 0xF074, 0xF077, 0xF078, 0xF079, 0xF07B, 0xF093, 0xF095,
  0xF0C4, 0xF0C5, 0xF0C7, 0xF0C9, 0xF0E0, 0xF0E7, 0xF0EA, 0xF0F3, 0xF11C, 0xF124, 0xF15B, 0xF1EB,
  0xF240, 0xF241, 0xF242, 0xF243, 0xF244, 0xF2ED, 0xF304, 0xF55A, 0xF7C2,
];
const hex = (v) => '0x' + v.toString(16).toUpperCase();

const name = path.basename(out).replace(/\.[^.]*$/, '');
const tmp = out + '.tmp.c';
execFileSync(process.execPath, [
  path.join(mods, 'lv_font_conv', 'lv_font_conv.js'),
  '--no-compress', '--no-prefilter', '--bpp', '4', '--size', String(size), '--format', 'lvgl',
  '--force-fast-kern-format', '--lv-include', 'lvgl.h', '--lv-font-name', name,
  '--font', text_face, '-r', '0x20-0x7F,0xB0,0x2022',
  '--font', solid, '-r', solid_syms.map(hex).join(','),
  '--font', brands, '-r', '0xF287,0xF293',
  '--font', solid, '-r', '0xF3BE=>0xF8A2',
  '-o', tmp,
], { stdio: 'inherit' });

let src = fs.readFileSync(tmp, 'utf8');
fs.unlinkSync(tmp);
// Our font record has no fallback; the opts line names build paths only.
src = src.replace(/^\s*\.fallback\s*=\s*NULL,\s*$/m, '');
src = src.replace(/^ \* Opts:.*$/m, ' * Generated at build time.');
src = src.replace(/#ifdef LV_LVGL_H_INCLUDE_SIMPLE[\s\S]*?#endif/, '#include "lvgl.h"\n#include "src/font/lv_font_fmt_txt.h"');
fs.writeFileSync(out, src);
