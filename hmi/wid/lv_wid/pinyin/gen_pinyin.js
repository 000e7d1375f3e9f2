#!/usr/bin/env node
// Generates the pinyin dictionary: gen_pinyin.js <unihan folder> <output.cpp>.
// The characters are the GB 2312 set of the Unihan database; each goes under every toneless reading it has
// (kXHC1983, else kTGHZ2013, else kMandarin) whose syllable is one of the keyboard's syllables. Within a
// syllable the characters are ordered by how often that reading occurs (kHanyuPinlu), then by GB 2312 code.
'use strict';
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');

const [dir, out] = process.argv.slice(2);
if (!dir || !out) {
  console.error('usage: gen_pinyin.js <unihan folder> <output.cpp>');
  process.exit(2);
}

function fail(msg) {
  console.error('gen_pinyin: ' + msg);
  process.exit(1);
}

// The syllables the keyboards look up, in dictionary order.
const SYLLABLES = (
  'a ai an ang ao ba bai ban bang bao bei ben beng bi bian biao bie bin bing bo bu ca cai can cang cao ce cen ' +
  'ceng cha chai chan chang chao che chen cheng chi chong chou chu chuai chuan chuang chui chun chuo ci cong cou ' +
  'cu cuan cui cun cuo da dai dan dang dao de deng di dia dian diao die ding diu dong dou du duan dui dun duo e ' +
  'en er fa fan fang fei fen feng fo fou fu ga gai gan gang gao ge gei gen geng gong gou gu gua guai guan guang ' +
  'gui gun guo ha hai han hang hao he hei hen heng hong hou hu hua huai huan huang hui hun huo ji jia jian jiang ' +
  'jiao jie jin jing jiong jiu ju juan jue jun ka kai kan kang kao ke ken keng kong kou ku kua kuai kuan kuang ' +
  'kui kun kuo la lai lan lang lao le lei leng li lia lian liang liao lie lin ling liu long lou lu luan lue lun ' +
  'luo lv ma mai man mang mao me mei men meng mi mian miao mie min ming miu mo mou mu na nai nan nang nao ne nei ' +
  'nen neng ni nian niang niao nie nin ning niu nong nu nuan nue nuo nv o ou pa pai pan pang pao pei pen peng pi ' +
  'pian piao pie pin ping po pou pu qi qia qian qiang qiao qie qin qing qiong qiu qu quan que qun ran rang rao ' +
  're ren reng ri rong rou ru ruan rui run ruo sa sai san sang sao se sen seng sha shai shan shang shao she shen ' +
  'sheng shi shou shu shua shuai shuan shuang shui shun shuo si song sou su suan sui sun suo ta tai tan tang tao ' +
  'te teng ti tian tiao tie ting tong tou tu tuan tui tun tuo wa wai wan wang wei wen weng wo wu xi xia xian ' +
  'xiang xiao xie xin xing xiong xiu xu xuan xue xun ya yan yang yao ye yi yin ying yo yong you yu yuan yue yun ' +
  'za zai zan zang zao ze zei zen zeng zha zhai zhan zhang zhao zhe zhen zheng zhi zhong zhou zhu zhua zhuai ' +
  'zhuan zhuang zhui zhun zhuo zi zong zou zu zuan zui zun zuo').split(' ');
const GB2312_COUNT = 6763;

function check_syllables() {
  if (SYLLABLES.length !== 399)
    fail(`the syllable list has ${SYLLABLES.length} entries, not 399`);
  for (let i = 1; i < SYLLABLES.length; i++) {
    if (SYLLABLES[i] === SYLLABLES[i - 1])
      fail(`syllable ${SYLLABLES[i]} repeats`);
    if (SYLLABLES[i] < SYLLABLES[i - 1])
      fail(`syllable ${SYLLABLES[i]} is out of order`);
  }
}

function read_bz2(name) {
  const file = path.join(dir, name);
  if (!fs.existsSync(file))
    fail(`missing ${file} (install the unicode-data package)`);
  return execFileSync('bzip2', ['-dc', file], { maxBuffer: 1 << 30 }).toString('utf8');
}

// Field lines "U+XXXX<TAB>field<TAB>value" of the wanted fields, as map field -> (code point -> value).
function parse_fields(text, wanted) {
  const maps = {};
  for (const f of wanted)
    maps[f] = new Map();
  for (const line of text.split('\n')) {
    if (!line.startsWith('U+'))
      continue;
    const [cp, field, value] = line.split('\t');
    if (maps[field])
      maps[field].set(parseInt(cp.slice(2), 16), value);
  }
  return maps;
}

// A toned reading to the keyboard's spelling: no tone marks, ü as v, lüe and nüe with u.
function toneless(reading) {
  let s = reading.normalize('NFD').replace(/u\u0308/g, 'v').replace(/[\u0300-\u036f]/g, '').toLowerCase();
  if (s === 'lve' || s === 'nve')
    s = s[0] + 'ue';
  return s;
}

// The readings of one field value: "loc:reading loc:reading" or plain "reading reading".
function readings_of(value) {
  return value.split(' ').filter((x) => x.length > 0).map((x) => x.slice(x.lastIndexOf(':') + 1));
}

function build() {
  check_syllables();
  const irg = parse_fields(read_bz2('Unihan_IRGSources.txt.bz2'), ['kIRG_GSource']);
  const rd = parse_fields(read_bz2('Unihan_Readings.txt.bz2'), ['kXHC1983', 'kTGHZ2013', 'kMandarin', 'kHanyuPinlu']);

  const chars = []; // { cp, gb }
  for (const [cp, src] of irg.kIRG_GSource) {
    const m = /^G0-([0-9A-F]{4})$/.exec(src);
    if (m)
      chars.push({ cp, gb: parseInt(m[1], 16) + 0x8080 });
  }
  if (chars.length !== GB2312_COUNT)
    fail(`the G0 set has ${chars.length} characters, not ${GB2312_COUNT}`);
  chars.sort((a, b) => a.gb - b.gb);

  const keys = new Map(SYLLABLES.map((s) => [s, []]));
  const dropped = new Map();
  for (const c of chars) {
    const value = rd.kXHC1983.get(c.cp) ?? rd.kTGHZ2013.get(c.cp) ?? rd.kMandarin.get(c.cp);
    if (value === undefined)
      continue;
    const freq = new Map();
    const pinlu = rd.kHanyuPinlu.get(c.cp);
    if (pinlu) {
      for (const m of pinlu.matchAll(/(\S+?)\((\d+)\)/g)) {
        const s = toneless(m[1]);
        freq.set(s, (freq.get(s) ?? 0) + parseInt(m[2], 10));
      }
    }
    const seen = new Set();
    for (const r of readings_of(value)) {
      const s = toneless(r);
      if (seen.has(s))
        continue;
      seen.add(s);
      const list = keys.get(s);
      if (list)
        list.push({ c, n: freq.get(s) ?? 0 });
      else
        dropped.set(s, (dropped.get(s) ?? 0) + 1);
    }
  }
  for (const [s, list] of keys) {
    if (list.length === 0)
      fail(`syllable ${s} has no characters`);
    list.sort((a, b) => b.n - a.n || a.c.gb - b.c.gb);
  }
  return { keys, dropped };
}

const esc = (bytes) => Array.from(bytes, (b) => '\\x' + b.toString(16).padStart(2, '0')).join('');

function utf8_of(list) {
  return Buffer.from(list.map((e) => String.fromCodePoint(e.c.cp)).join(''), 'utf8');
}

function gbk_of(list) {
  return Buffer.from(list.flatMap((e) => [e.c.gb >> 8, e.c.gb & 0xff]));
}

// One copy: every letter's run of entries ended by a null rest, in one array, and the 27-pointer index.
function emit_copy(keys, name, encode) {
  const lines = [`static const pinyin_entry_t ${name}_entries[] = {`];
  const starts = [];
  let at = 0;
  for (let l = 0; l < 26; l++) {
    const letter = String.fromCharCode(97 + l);
    starts.push(at);
    const own = SYLLABLES.filter((s) => s[0] === letter);
    if (own.length === 0) {
      lines.push(`    {"", ""}, /* ${letter} */`);
      at++;
    }
    for (const s of own) {
      lines.push(`    {"${s.slice(1)}", "${esc(encode(keys.get(s)))}"}, /* ${s} */`);
      at++;
    }
    lines.push('    {NULL, NULL},');
    at++;
  }
  starts.push(at);
  lines.push('};');
  lines.push(`const pinyin_entry_t *const ${name}_index[27] = {`);
  lines.push(starts.map((s) => `&${name}_entries[${s}]`).join(',\n    ').replace(/^/, '    ') + ',');
  lines.push('};');
  return lines.join('\n');
}

const { keys, dropped } = build();
const text = [
  '/* Generated by gen_pinyin.js from the Unihan database; do not edit. */',
  '#include "hmi/wid/lv_wid/pinyin/pinyin.h"',
  '',
  emit_copy(keys, 'pinyin_utf8', utf8_of),
  '',
  emit_copy(keys, 'pinyin_gbk', gbk_of),
  '',
].join('\n');
fs.writeFileSync(out + '.tmp', text);
fs.renameSync(out + '.tmp', out);

let total = 0;
let utf8_bytes = 0;
let gbk_bytes = 0;
let lo = Infinity;
let hi = 0;
const singles = [];
for (const [s, list] of keys) {
  total += list.length;
  utf8_bytes += utf8_of(list).length;
  gbk_bytes += gbk_of(list).length;
  lo = Math.min(lo, list.length);
  hi = Math.max(hi, list.length);
  if (list.length === 1)
    singles.push(s);
}
console.log(`pinyin: ${SYLLABLES.length} syllables, ${total} characters (${lo} to ${hi} per syllable), ` +
  `${utf8_bytes} UTF-8 and ${gbk_bytes} GBK bytes`);
console.log(`pinyin: one candidate: ${singles.join(' ')}`);
console.log(`pinyin: readings dropped: ${Array.from(dropped.keys()).sort().join(' ')}`);
