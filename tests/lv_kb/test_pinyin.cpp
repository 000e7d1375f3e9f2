/**
 * @file test_pinyin.cpp
 * The pinyin dictionary: lookups by table, and the generated tables checked whole.
 */
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "hmi/wid/lv_wid/pinyin/pinyin.h"

namespace {

// Checks the pinyin lookup against its tables, and the tables against outside references.
// walk_tables flattens the UTF-8 and GBK copies into one syllable list in step; the prefix test
// uses it as the expected answer, and the whole-table test compares it with the spellings below,
// with iconv and with the lookup. The last test runs the generator script on faulty source folders
// and expects a refusal. The spellings are compared position by position, so they must stay in
// table order.
const char *const kSyllables =
    "a ai an ang ao ba bai ban bang bao bei ben beng bi bian biao bie bin bing bo bu ca cai can cang cao ce cen "
    "ceng cha chai chan chang chao che chen cheng chi chong chou chu chuai chuan chuang chui chun chuo ci cong cou "
    "cu cuan cui cun cuo da dai dan dang dao de deng di dia dian diao die ding diu dong dou du duan dui dun duo e "
    "en er fa fan fang fei fen feng fo fou fu ga gai gan gang gao ge gei gen geng gong gou gu gua guai guan guang "
    "gui gun guo ha hai han hang hao he hei hen heng hong hou hu hua huai huan huang hui hun huo ji jia jian jiang "
    "jiao jie jin jing jiong jiu ju juan jue jun ka kai kan kang kao ke ken keng kong kou ku kua kuai kuan kuang "
    "kui kun kuo la lai lan lang lao le lei leng li lia lian liang liao lie lin ling liu long lou lu luan lue lun "
    "luo lv ma mai man mang mao me mei men meng mi mian miao mie min ming miu mo mou mu na nai nan nang nao ne nei "
    "nen neng ni nian niang niao nie nin ning niu nong nu nuan nue nuo nv o ou pa pai pan pang pao pei pen peng pi "
    "pian piao pie pin ping po pou pu qi qia qian qiang qiao qie qin qing qiong qiu qu quan que qun ran rang rao "
    "re ren reng ri rong rou ru ruan rui run ruo sa sai san sang sao se sen seng sha shai shan shang shao she shen "
    "sheng shi shou shu shua shuai shuan shuang shui shun shuo si song sou su suan sui sun suo ta tai tan tang tao "
    "te teng ti tian tiao tie ting tong tou tu tuan tui tun tuo wa wai wan wang wei wen weng wo wu xi xia xian "
    "xiang xiao xie xin xing xiong xiu xu xuan xue xun ya yan yang yao ye yi yin ying yo yong you yu yuan yue yun "
    "za zai zan zang zao ze zei zen zeng zha zhai zhan zhang zhao zhe zhen zheng zhi zhong zhou zhu zhua zhuai "
    "zhuan zhuang zhui zhun zhuo zi zong zou zu zuan zui zun zuo";

// One syllable with its candidates in both encodings; the characters are packed with no separator,
// 3 bytes each in UTF-8 and 2 in GBK.
struct Syllable {
    // The full spelling. The tables store just what follows the first letter, so walk_tables puts
    // the letter back.
    std::string key;
    std::string utf8;
    std::string gbk;
};

/* Every syllable of both copies, walked through the index as the lookup does. */
std::vector<Syllable> walk_tables()
{
    std::vector<Syllable> out;
    for (int l = 0; l < 26; l++) {
        const pinyin_entry_t *u = pinyin_utf8_index[l];
        const pinyin_entry_t *g = pinyin_gbk_index[l];
        // The bound is tested before the entry is read, so a letter without an end entry stops at
        // the next letter's first entry instead of running through it. Reading l + 1 for 'z' means
        // the index needs a 27th element.
        for (; u < pinyin_utf8_index[l + 1] && u->rest != NULL; u++, g++) {
            EXPECT_STREQ(u->rest, g->rest);
            if (u->cands[0] == '\0')
                continue; /* the placeholder of i, u, v */
            // For l = 13 the letter is 'n', and a rest of "i" gives the key "ni".
            out.push_back({std::string(1, (char)('a' + l)) + u->rest, u->cands, g->cands});
        }
        EXPECT_EQ(u->rest, nullptr) << "letter " << (char)('a' + l) << " has no end entry";
        // The end entry must sit directly before the next letter's first one, so no entries hide
        // between two letters.
        EXPECT_EQ(u + 1, pinyin_utf8_index[l + 1]);
    }
    return out;
}

// Converts with iconv, which gives a GBK reference that doesn't depend on the generator.
std::string to_gbk(const std::string &utf8)
{
    iconv_t cd = iconv_open("GBK", "UTF-8");
    EXPECT_NE(cd, (iconv_t)-1);
    // Ample room, since a 3-byte character shrinks to 2 bytes: one character gets a 10-byte
    // buffer.
    std::string out(utf8.size() * 2 + 4, '\0');
    char *in = const_cast<char *>(utf8.data());
    size_t in_left = utf8.size();
    char *o = out.data();
    size_t o_left = out.size();
    size_t r = iconv(cd, &in, &in_left, &o, &o_left);
    iconv_close(cd);
    EXPECT_NE(r, (size_t)-1);
    // o_left is the unused tail. One character leaves 8 of the 10 bytes, so the result is cut to
    // 2.
    out.resize(out.size() - o_left);
    return out;
}

struct FindCase {
    const char *py;
    const char *same_as; /* the syllable whose list is expected, or nullptr for no match */
};

// A partial spelling yields the first syllable that begins with it: "n" gives "na" and "zh" gives
// "zha". "nih" begins none, v, u and i have only placeholders, and capitals or digits don't match.
const FindCase kFindCases[] = {
    {"a", "a"},     {"gei", "gei"}, {"n", "na"},      {"ni", "ni"},   {"zh", "zha"}, {"z", "za"},
    {"zhu", "zhu"}, {"nih", nullptr}, {"zhuangg", nullptr}, {"v", nullptr}, {"u", nullptr}, {"i", nullptr},
    {"", nullptr},  {"Ni", nullptr},  {"n1", nullptr},  {"nI", nullptr},
};

// The result points into the vector, so it is valid only while the vector is alive and unchanged.
const Syllable *find_syllable(const std::vector<Syllable> &all, const std::string &key)
{
    for (const auto &s : all)
        if (s.key == key)
            return &s;
    return nullptr;
}

} // namespace

TEST(Pinyin, LookupByPrefix)
{
    std::vector<Syllable> all = walk_tables();
    for (const auto &c : kFindCases) {
        SCOPED_TRACE(c.py);
        // -7 can't be a real count, so finding it afterwards proves that a failed lookup leaves
        // the caller's count alone.
        i32 n_utf8 = -7;
        i32 n_gbk = -7;
        const char *u = pinyin_find_utf8(c.py, &n_utf8);
        const char *g = pinyin_find_gbk(c.py, &n_gbk);
        if (c.same_as == nullptr) {
            EXPECT_EQ(u, nullptr);
            EXPECT_EQ(g, nullptr);
            EXPECT_EQ(n_utf8, -7);
            EXPECT_EQ(n_gbk, -7);
            continue;
        }
        const Syllable *s = find_syllable(all, c.same_as);
        ASSERT_NE(s, nullptr);
        ASSERT_NE(u, nullptr);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(std::string(u), s->utf8);
        EXPECT_EQ(std::string(g), s->gbk);
        // Candidates are counted in characters, not bytes, so both encodings must report the same
        // number.
        EXPECT_EQ(n_utf8, (i32)s->utf8.size() / 3);
        EXPECT_EQ(n_gbk, n_utf8);
    }
}

TEST(Pinyin, KnownEntries)
{
    i32 n = 0;
    const char *a = pinyin_find_utf8("a", &n);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(n, 7);
    // Seven characters take 7 * 3 = 21 bytes here and 7 * 2 = 14 in GBK.
    EXPECT_EQ(strlen(a), 21u);
    ASSERT_NE(pinyin_find_gbk("a", &n), nullptr);
    EXPECT_EQ(n, 7);
    EXPECT_EQ(strlen(pinyin_find_gbk("a", &n)), 14u);

    EXPECT_EQ(std::string(pinyin_find_gbk("gei", &n)), "\xB8\xF8"); /* 给 */
    EXPECT_EQ(n, 1);
    /* The commonest character of a reading comes first. */
    EXPECT_EQ(std::string(pinyin_find_utf8("ni", &n)).substr(0, 3), "你");
    EXPECT_EQ(std::string(pinyin_find_utf8("yi", &n)).substr(0, 3), "一");
    EXPECT_EQ(std::string(pinyin_find_utf8("de", &n)).substr(0, 3), "的");
    /* The null count pointer is allowed. */
    EXPECT_NE(pinyin_find_utf8("ma", nullptr), nullptr);
}

TEST(Pinyin, TablesWhole)
{
    std::vector<Syllable> all = walk_tables();
    std::vector<std::string> keys;
    std::istringstream in(kSyllables);
    for (std::string k; in >> k;)
        keys.push_back(k);
    // Guards the reference list itself, so an accidental edit of it isn't mistaken for a table
    // fault.
    ASSERT_EQ(keys.size(), 399u);
    // Must be fatal: the loop below indexes keys by positions in all.
    ASSERT_EQ(all.size(), keys.size());
    size_t total = 0;
    for (size_t i = 0; i < all.size(); i++) {
        const Syllable &s = all[i];
        SCOPED_TRACE(s.key);
        EXPECT_EQ(s.key, keys[i]);
        ASSERT_FALSE(s.utf8.empty());
        // Also fatal, because the repeat check below cuts the string every 3 bytes and would split
        // characters otherwise.
        ASSERT_EQ(s.utf8.size() % 3, 0u);
        ASSERT_EQ(s.gbk.size() % 2, 0u);
        EXPECT_EQ(s.utf8.size() / 3, s.gbk.size() / 2);
        std::set<std::string> seen;
        for (size_t b = 0; b < s.utf8.size(); b += 3)
            EXPECT_TRUE(seen.insert(s.utf8.substr(b, 3)).second) << "repeat at " << b / 3;
        // Comparing whole strings checks the order of the candidates as well as the characters.
        EXPECT_EQ(s.gbk, to_gbk(s.utf8));
        /* A whole syllable finds its own list (it sorts before the longer ones it begins). */
        const char *own = pinyin_find_utf8(s.key.c_str(), nullptr);
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(std::string(own), s.utf8);
        total += s.utf8.size() / 3;
    }
    EXPECT_GT(total, 6763u); /* characters with several readings appear under each */
}

namespace {

/* Run the generator on a Unihan folder; its exit status and what it wrote to standard error. */
int run_generator(const std::string &dir, std::string *err)
{
    // The script is found relative to this source, so the build must compile it under a path that
    // contains "/tests/".
    std::string here = __FILE__;
    std::string gen = here.substr(0, here.rfind("/tests/")) + "/hmi/wid/lv_wid/pinyin/gen_pinyin.js";
    std::string cmd = "node '" + gen + "' '" + dir + "' '" + dir + "/out.cpp' 2>'" + dir + "/err.txt' >/dev/null";
    // This is the raw status from system(), good for comparing with zero but not the script's own
    // exit code.
    int rc = system(cmd.c_str());
    std::ifstream in(dir + "/err.txt");
    err->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return rc;
}

void write_bz2(const std::string &dir, const std::string &name, const std::string &text)
{
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before bzip2 reads it.
    std::ofstream(dir + "/plain.txt") << text;
    std::string cmd = "bzip2 -c '" + dir + "/plain.txt' > '" + dir + "/" + name + "'";
    ASSERT_EQ(system(cmd.c_str()), 0);
}

} // namespace

TEST(PinyinGenerator, RefusesBrokenSources)
{
    // mkdtemp writes the final name over the X's, so this has to be a writable array.
    char tmpl[] = "/tmp/pinyin-gen-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::string dir = tmpl;
    std::string err;
    // The folder is still empty, so the first refusal is about absent source files.
    EXPECT_NE(run_generator(dir, &err), 0);
    EXPECT_NE(err.find("missing"), std::string::npos) << err;

    /* A character set of the wrong size. */
    write_bz2(dir, "Unihan_IRGSources.txt.bz2", "U+4E00\tkIRG_GSource\tG0-523B\n");
    write_bz2(dir, "Unihan_Readings.txt.bz2", "U+4E00\tkMandarin\tyī\n");
    EXPECT_NE(run_generator(dir, &err), 0);
    EXPECT_NE(err.find("not 6763"), std::string::npos) << err;

    /* The whole set, but readings that leave syllables empty. */
    std::string irg;
    // 72 rows of 94 cells make 6768 lines, five more than needed. Code points run on from U+4E00:
    // the first cell of the second row (hi 0x31, lo 0x21) gets 0x4E00 + 94 = U+4E5E.
    for (int hi = 0x30; hi <= 0x77 && irg.size() < 6763 * 32; hi++)
        for (int lo = 0x21; lo <= 0x7E; lo++) {
            char line[64];
            snprintf(line, sizeof line, "U+%04X\tkIRG_GSource\tG0-%02X%02X\n", 0x4E00 + (hi - 0x30) * 94 + lo - 0x21,
                     hi, lo);
            irg += line;
        }
    size_t lines = 0;
    std::string cut;
    // Copies the first 6763 lines with their line breaks. A break is found each time because irg
    // holds more lines than that.
    for (size_t at = 0; lines < 6763; lines++) {
        size_t nl = irg.find('\n', at);
        cut += irg.substr(at, nl + 1 - at);
        at = nl + 1;
    }
    write_bz2(dir, "Unihan_IRGSources.txt.bz2", cut);
    // The readings file from the previous step is still in place and covers just one character, so
    // the set now passes its size check and the run fails later, on the syllables.
    EXPECT_NE(run_generator(dir, &err), 0);
    EXPECT_NE(err.find("has no characters"), std::string::npos) << err;
    EXPECT_FALSE(std::ifstream(dir + "/out.cpp").good()); /* nothing written on failure */
    // Takes the error text and the plain and packed sources along with the folder.
    std::string rm = "rm -rf '" + dir + "'";
    ASSERT_EQ(system(rm.c_str()), 0);
}
