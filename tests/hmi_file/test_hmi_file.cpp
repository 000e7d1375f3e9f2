// The package reader over packages made by the package writer, served from memory or from a file.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "components/utilities/mem/qel_mem.h"
#include "components/utilities/qel_crc.h"
#include "hmi/core/hmi_file.h"
#include "hmi/port/pc/pc_drv_flash.h"
#include "support/fakes.h"
#include "support/log_lines.h"
#include "support/pkg_writer.h"

namespace {

using pkgw::bytes;

// Byte i is seed + 13 * i modulo 256, so pattern(3, 250) gives 250, 7, 20. The step is odd, so a
// run repeats only after 256 bytes, and a read that is a few bytes off or lands in another
// record's data gives different bytes.
bytes pattern(size_t n, uint8_t seed)
{
    bytes b(n);
    for (size_t i = 0; i < n; i++) {
        b[i] = (uint8_t)(seed + i * 13);
    }
    return b;
}

// The size counts attribute bytes, not the whole record in the package. A global widget goes into
// its page's preloaded block, a private one into the part read on demand; texts start empty and
// are added by the caller.
pkgw::widget wid(uint8_t type, size_t size, uint8_t seed, bool global = false)
{
    return pkgw::widget{.type = type, .global = global, .attr = pattern(size, seed), .texts = {}};
}

// Every table filled, several records each, private widgets only.
pkgw::package full_package()
{
    pkgw::package p;
    p.width = 1024;
    p.height = 600;
    // Other tests use the ids in this package as literals (video 1, sound 10, gif 20, picture 5),
    // so changing one here means changing it there too. Ids differ between the kinds, which makes
    // a lookup in the wrong table visible.
    p.videos = {{.id = 1, .data = pattern(40, 1)}, {.id = 2, .data = pattern(24, 2)}};
    p.sounds = {{.id = 10, .type = 1, .data = pattern(30, 3)}, {.id = 11, .data = pattern(50, 4)}};
    p.gifs = {{.id = 20, .width = 8, .height = 4, .data = pattern(64, 5)}, {.id = 21, .data = pattern(16, 6)}};
    // Ids 5 and -7 differ from their positions 1 and 2, so a lookup by id cannot pass for a lookup
    // by index. The negative one also checks that ids are handled as signed values.
    p.pictures = {{.id = 0, .type = 2, .width = 2, .height = 3, .data = pattern(56, 7)},
                  {.id = 5, .type = 0, .width = 4, .height = 1, .data = pattern(40, 8)},
                  {.id = -7, .type = 1, .width = 1, .height = 1, .data = pattern(34, 9)}};
    p.fonts = {{.id = 3,
                .line_h = 16,
                .base_line = 3,
                .in_ram = 1,
                .bpp = 4,
                .glyph_num = 2,
                .first = 0x41,
                .last = 0x42,
                .unicode_tab = {0x41, 0, 0x42, 0},
                .glyph_tab = {0, 0, 0, 0, 7, 0, 0, 0},
                .bitmap = pattern(20, 10)}};
    p.cfg.bl = 30;
    p.cfg.code = 1;
    pkgw::widget btn = wid(1, 80, 11);
    // The text's offset and length are patched into the button's attributes at byte 60, taking
    // bytes 60 to 65 of its 80. The attribute size must leave room for them.
    btn.texts = {{.at = 60, .text = "page 1"}};
    // No widget is global, so loading needs no preloaded block and works even where the pool's
    // addresses do not fit in 32 bits.
    p.pages = {{.widgets = {pkgw::page_widget(), btn, wid(2, 30, 12)}},
               {.widgets = {pkgw::page_widget(), wid(4, 25, 13)}}};
    return p;
}

// A package whose second and third pages carry global widgets.
pkgw::package global_package()
{
    pkgw::package p = pkgw::minimal();
    // A private widget sits between two global ones, so the global block has to be gathered from
    // both sides of it: 40 + 9 = 49 bytes, in widget order. The next page has a single global
    // widget of 33 bytes.
    p.pages.push_back({.widgets = {pkgw::page_widget(), wid(3, 40, 20, true), wid(1, 12, 21), wid(5, 9, 22, true)}});
    p.pages.push_back({.widgets = {pkgw::page_widget(), wid(6, 33, 23, true)}});
    return p;
}

// Each test starts on the PC bindings with the reader empty. A test calls load() to swap in a
// package held in memory; TearDown unloads whatever is left, so a test may end with a package
// loaded or after a failed load.
class HmiFile : public ::testing::Test {
  protected:
    void SetUp() override
    {
        fakes::use_pc_bindings();
    }
    void TearDown() override
    {
        // The reader lets go of its package first, while the flash binding it was loaded through
        // is still in place; then the PC binding is put back.
        hmi_file_deinit();
        pc_drv_flash_init();
    }
    // Returns the reader's own code: 0 when loaded, negative for the step that failed. The name is
    // passed through to the open call, but the content comes from the installed bytes. It does not
    // unload first, so calling it twice also exercises replacing a package.
    int load(const bytes &file)
    {
        fakes::mem_flash_install(file);
        return hmi_file_init("pack_sim.zq");
    }
    // Pass `where` to learn the offsets the writer chose, which tests need to predict positions in
    // the file.
    int load(const pkgw::package &p, pkgw::layout *where = nullptr)
    {
        image_ = p.build(where);
        return load(image_);
    }
    // Filled by the load() that takes a package. The overload that takes bytes leaves it alone, so
    // after that one it may hold an earlier package or nothing.
    bytes image_;
};

TEST(PackageChecksum, WriterAndReaderComputeThePackageCrc)
{
    struct {
        // Fixed expected values, because comparing the writer with the reader alone would miss an
        // error that both share. The reader's function takes its starting value as an argument,
        // and the package format's is 0xFFFFFFFF.
        const char *text;
        uint32_t crc;
    } cases[] = {{"123456789", 0x1556F485u}, {"abc", 0x9C518B2Cu}, {"", 0xFFFFFFFFu}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        u32 len = (u32)std::strlen(c.text);
        EXPECT_EQ(pkgw::crc32(c.text, len), c.crc);
        EXPECT_EQ(qel_crc32(c.text, len, 0xFFFFFFFFu), c.crc);
    }
}

// --- good packages ---

TEST_F(HmiFile, PackagesOfSeveralShapesLoadWithEveryRecordReachable)
{
    pkgw::package only_pictures = pkgw::minimal();
    only_pictures.pictures = {{.id = 9, .data = pattern(10, 1)}};
    pkgw::package many_pages = pkgw::minimal();
    for (int i = 0; i < 40; i++) {
        // Private sizes grow from 5 to 44 bytes, so no two of these pages have the same size and a
        // page record taken from a neighbour shows up in pri_size.
        many_pages.pages.push_back({.widgets = {pkgw::page_widget(), wid(1, 5 + i, (uint8_t)i)}});
    }
    struct {
        const char *name;
        pkgw::package pkg;
    } cases[] = {{"minimal", pkgw::minimal()},
                 {"full", full_package()},
                 {"only pictures", only_pictures},
                 {"many pages", many_pages}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        pkgw::layout where;
        ASSERT_EQ(load(c.pkg, &where), 0);
        EXPECT_EQ(hmi_file_is_loaded(), 1);
        EXPECT_EQ(hmi_file_get_header()->width, c.pkg.width);
        EXPECT_EQ(hmi_file_get_header()->height, c.pkg.height);
        for (u32 s = 0; s < HMI_FILE_SEC_NUM; s++) {
            EXPECT_EQ(hmi_file_get_sec(s)->ofs, where.sec_ofs[s]);
        }
        EXPECT_EQ(hmi_file_get_sec(HMI_FILE_SEC_NUM), nullptr);
        // Goes from index to record, then from the record's id to the data, so both ways of lookup
        // must agree. This needs distinct ids within a package, since a repeated id resolves to
        // its first record.
        for (size_t i = 0; i < c.pkg.pictures.size(); i++) {
            hmi_file_res_t rec;
            ASSERT_EQ(hmi_file_pic_get_by_index((u16)i, &rec), 0);
            EXPECT_EQ(rec.id, c.pkg.pictures[i].id);
            bytes data(rec.size);
            ASSERT_EQ(hmi_file_pic_read(rec.id, data.data()), 0);
            EXPECT_EQ(data, c.pkg.pictures[i].data);
        }
        hmi_file_res_t rec;
        // The count itself is the first index refused. For a package without pictures this means
        // index 0.
        EXPECT_EQ(hmi_file_pic_get_by_index((u16)c.pkg.pictures.size(), &rec), -1);
        for (const pkgw::audio &a : c.pkg.sounds) {
            ASSERT_NE(hmi_file_audio_get(a.id), nullptr);
            EXPECT_EQ(hmi_file_audio_get(a.id)->size, a.data.size());
        }
        for (const pkgw::res &v : c.pkg.videos) {
            ASSERT_NE(hmi_file_video_get(v.id), nullptr);
        }
        for (const pkgw::res &g : c.pkg.gifs) {
            ASSERT_NE(hmi_file_gif_get(g.id), nullptr);
            EXPECT_EQ(hmi_file_gif_get(g.id)->width, g.width);
        }
        for (size_t i = 0; i < c.pkg.fonts.size(); i++) {
            // Fonts are found by their position in the table, not by id: the font with id 3 in the
            // full package is number 0.
            ASSERT_NE(hmi_file_font_get((u16)i), nullptr);
            EXPECT_EQ(hmi_file_font_get((u16)i)->line_h, c.pkg.fonts[i].line_h);
            EXPECT_EQ(hmi_file_font_get((u16)i)->glyph_tab_ofs, where.fonts[i].glyph_tab_ofs);
        }
        EXPECT_EQ(hmi_file_font_get((u16)c.pkg.fonts.size()), nullptr);
        for (size_t i = 0; i < c.pkg.pages.size(); i++) {
            const hmi_file_page_t *page = hmi_file_page_get((u16)i);
            ASSERT_NE(page, nullptr);
            // The count includes the page's own widget, so the full package's first page reports
            // 3: the page, the button and one more.
            EXPECT_EQ(page->wid_num, c.pkg.pages[i].widgets.size());
            EXPECT_EQ(page->seq_ofs, where.pages[i].seq_ofs);
            EXPECT_EQ(page->pri_size, where.pages[i].pri_size);
        }
        EXPECT_EQ(hmi_file_page_get((u16)c.pkg.pages.size()), nullptr);
        // Unload between cases so that each shape loads into an empty reader; replacing a loaded
        // package has its own test.
        hmi_file_deinit();
    }
}

TEST_F(HmiFile, WrongSectionChecksumsAndVersionGoUnnoticed)
{
    pkgw::package p = full_package();
    // Only the sections' own checksums are wrong. Those of the header and the section table stay
    // right, as a mismatch there stops the load with -4 or -6. Tests that patch records in a built
    // package rely on this.
    p.defect.bad_sec_crc.fill(true);
    p.ver = 0xDEADBEEF;
    EXPECT_EQ(load(p), 0);
}

TEST_F(HmiFile, OnlyTheLow16BitsOfARecordCountAreUsed)
{
    pkgw::package p = full_package();
    // With three pictures the stored count becomes 0x00030003. The reader keeps the low half, 3;
    // taking all 32 bits would mean 196611 records, far more than the file holds.
    p.defect.num[pkgw::PIC] = 0x00030000u | (u32)p.pictures.size();
    p.defect.num[pkgw::PAGE] = 0x00010000u | (u32)p.pages.size();
    ASSERT_EQ(load(p), 0);
    hmi_file_res_t rec;
    // The last real record is found and the next is refused, which pins the count to exactly 3
    // rather than to something merely large enough.
    EXPECT_EQ(hmi_file_pic_get_by_index((u16)(p.pictures.size() - 1), &rec), 0);
    EXPECT_EQ(hmi_file_pic_get_by_index((u16)p.pictures.size(), &rec), -1);
    EXPECT_EQ(hmi_file_page_get((u16)p.pages.size()), nullptr);
}

// --- failure codes ---

struct failure_case {
    // One way to spoil a package and the code it must give. `describe` changes the description
    // before the build, so the writer lays out the defect itself; `cut`, if set, then shortens the
    // built bytes, because the offsets it needs are known only after the build.
    const char *name;
    int code;
    std::function<void(pkgw::package &)> describe;                    // defects in the description
    std::function<void(bytes &, const pkgw::layout &)> cut = nullptr; // damage to the built bytes
};

void cut_at(bytes &b, size_t at)
{
    // A cut at or past the end would leave the file whole and test nothing. The assertion returns
    // from this helper alone, so the calling test still goes on with the uncut bytes, already
    // marked as failed.
    ASSERT_LT(at, b.size());
    b.resize(at);
}

// Ordered by loading step, so the codes run from -3 to -12. Cuts leave a table partly present:
// picture records take 15 bytes, so a cut at +20 keeps the first and 5 bytes of the second, and a
// font record takes 33, so +32 misses by one byte. Sounds, videos and animations share -10, and a
// package without pages gives the same -11 as a short page table.
const failure_case kFailures[] = {
    {"header cut short", -3, [](pkgw::package &) {}, [](bytes &b, const pkgw::layout &) { cut_at(b, 100); }},
    {"header checksum", -4, [](pkgw::package &p) { p.defect.bad_header_crc = true; }},
    {"section table cut short", -5, [](pkgw::package &) {},
     [](bytes &b, const pkgw::layout &l) { cut_at(b, l.pro_ofs + 100); }},
    {"section-table checksum", -6, [](pkgw::package &p) { p.defect.bad_table_crc = true; }},
    {"covered length above 144", -6, [](pkgw::package &p) { p.defect.pro_size = 160; }},
    {"configuration block cut short", -7, [](pkgw::package &) {},
     [](bytes &b, const pkgw::layout &l) { cut_at(b, l.sec_ofs[pkgw::CFG] + 63); }},
    {"picture table cut short", -8, [](pkgw::package &) {},
     [](bytes &b, const pkgw::layout &l) { cut_at(b, l.sec_ofs[pkgw::PIC] + 20); }},
    {"font table cut short", -9, [](pkgw::package &) {},
     [](bytes &b, const pkgw::layout &l) { cut_at(b, l.sec_ofs[pkgw::FONT] + 32); }},
    {"audio table cut short", -10, [](pkgw::package &) {},
     [](bytes &b, const pkgw::layout &l) { cut_at(b, l.sec_ofs[pkgw::AUDIO] + 11); }},
    {"video table cut short", -10, [](pkgw::package &) {},
     [](bytes &b, const pkgw::layout &l) { cut_at(b, l.sec_ofs[pkgw::VIDEO] + 29); }},
    {"animation table cut short", -10, [](pkgw::package &) {},
     [](bytes &b, const pkgw::layout &l) { cut_at(b, l.sec_ofs[pkgw::GIF] + 1); }},
    {"page table cut short", -11, [](pkgw::package &) {},
     [](bytes &b, const pkgw::layout &l) { cut_at(b, l.sec_ofs[pkgw::PAGE] + 41); }},
    {"no pages", -11, [](pkgw::package &p) { p.pages.clear(); }},
    {"global block cut short", -12, [](pkgw::package &p) { p.pages[1].widgets.push_back(wid(7, 64, 30, true)); },
     [](bytes &b, const pkgw::layout &l) { cut_at(b, l.sec_ofs[pkgw::PAGE] + l.pages[1].pub_ofs + 63); }},
    {"global block too large for memory", -12,
     [](pkgw::package &p) {
         // The widget's real 64 bytes would load; it is the declared size, 16 bytes short of 2
         // GiB, that no allocation can meet. This reaches the failing allocation, where the case
         // above reaches the failing read.
         p.pages[1].widgets.push_back(wid(7, 64, 30, true));
         p.pages[1].pub_size = 0x7FFFFFF0u;
     }},
};

// After any failure: nothing loaded, the file closed, every read refused with the buffer untouched.
void expect_nothing_loaded()
{
    EXPECT_EQ(hmi_file_is_loaded(), 0);
    EXPECT_FALSE(fakes::mem_flash_is_open());
    EXPECT_EQ(hmi_file_get_header(), nullptr);
    EXPECT_EQ(hmi_file_get_pro_dsc(), nullptr);
    EXPECT_EQ(hmi_file_get_sec(HMI_FILE_SEC_CFG), nullptr);
    EXPECT_EQ(hmi_file_font_get(0), nullptr);
    EXPECT_EQ(hmi_file_page_get(0), nullptr);
    EXPECT_EQ(hmi_file_page_get_pub(0), nullptr);
    // Sound 10, video 1 and gif 20 exist in full_package(), so after a failed load of it a null
    // here means that the tables are gone, not that the id is unknown.
    EXPECT_EQ(hmi_file_audio_get(10), nullptr);
    EXPECT_EQ(hmi_file_video_get(1), nullptr);
    EXPECT_EQ(hmi_file_gif_get(20), nullptr);
    EXPECT_EQ(hmi_file_gif_get_addr(20), 0u);

    // 64 bytes cover the largest request below, the configuration read. The fill value differs
    // from zero, so a read that clears its buffer before failing is caught as well.
    const bytes untouched(64, 0x5A);
    bytes buf = untouched;
    hmi_file_res_t rec;
    struct {
        const char *name;
        std::function<int()> read;
    } reads[] = {
        {"pic_get_by_index", [&] { return hmi_file_pic_get_by_index(0, (hmi_file_res_t *)buf.data()); }},
        {"pic_read", [&] { return hmi_file_pic_read(0, buf.data()); }},
        {"pic_read_part", [&] { return hmi_file_pic_read_part(0, 8, 0, buf.data()); }},
        {"font_read", [&] { return hmi_file_font_read(0, 8, buf.data()); }},
        {"page_read", [&] { return hmi_file_page_read(0, 8, buf.data()); }},
        {"audio_read", [&] { return hmi_file_audio_read(10, 0, 8, buf.data()); }},
        {"video_read", [&] { return hmi_file_video_read(1, 0, 8, buf.data()); }},
        {"gif_read", [&] { return hmi_file_gif_read(20, 8, 0, buf.data()); }},
        {"cfg_read", [&] { return hmi_file_cfg_read(buf.data(), 64); }},
    };
    for (const auto &r : reads) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.read(), -1);
        EXPECT_EQ(buf, untouched);
    }
    // Kept out of the table because only its result is checked: on an unknown id this call clears
    // the record it is given instead of leaving it alone.
    EXPECT_EQ(hmi_file_pic_get(0, &rec), -1);
}

TEST_F(HmiFile, EveryDefectGivesItsCodeAndLeavesNothingBehind)
{
    for (const failure_case &c : kFailures) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new package, as describe() changes it for good and defects must
        // not add up.
        pkgw::package p = full_package();
        c.describe(p);
        pkgw::layout where;
        bytes file = p.build(&where);
        if (c.cut) {
            c.cut(file, where);
        }
        // Taken before loading and compared after the refused reads, so a block leaked by the
        // failed start-up or by one of those reads shows as a smaller figure.
        u32 free_before = qel_mem_get_remain_size();
        log_lines::capture log;
        EXPECT_EQ(load(file), c.code);
        EXPECT_NE(log.text().find("hmi_file_init ret : " + std::to_string(c.code)), std::string::npos) << log.text();
        // Comparing the two counts works for every step, whichever one failed after the file was
        // opened.
        EXPECT_EQ(fakes::mem_flash_opens(), fakes::mem_flash_closes());
        expect_nothing_loaded();
        EXPECT_EQ(qel_mem_get_remain_size(), free_before);
    }
}

TEST_F(HmiFile, UnopenablePackageGivesMinusOne)
{
    // load() cannot be used here: it installs and initialises in one go, with no gap in which to
    // make the open fail.
    fakes::mem_flash_install(pkgw::minimal().build());
    fakes::mem_flash_fail_open(true);
    log_lines::capture log;
    EXPECT_EQ(hmi_file_init("pack_sim.zq"), -1);
    EXPECT_NE(log.text().find("file open file : pack_sim.zq"), std::string::npos) << log.text();
    expect_nothing_loaded();
}

TEST_F(HmiFile, FailingMutexCreationGivesMinusTwoAndClosesTheFile)
{
    // Mutex creation fails for as long as this object lives, here to the end of the test.
    fakes::mutex_failure no_mutex;
    u32 free_before = qel_mem_get_remain_size();
    log_lines::capture log;
    EXPECT_EQ(load(full_package()), -2);
    EXPECT_NE(log.text().find("hmi file os hmi_file.read_mutex fail!!"), std::string::npos) << log.text();
    // The file is already open when the mutex is created, so this step has to undo the open
    // itself: one open, one close.
    EXPECT_EQ(fakes::mem_flash_opens(), 1);
    EXPECT_EQ(fakes::mem_flash_closes(), 1);
    expect_nothing_loaded();
    EXPECT_EQ(qel_mem_get_remain_size(), free_before);
}

// The allocations of a start-up in order: header, section table, configuration block, the picture,
// font, audio, video, animation and page tables, then the global blocks page by page.
TEST_F(HmiFile, EachMissingAllocationGivesItsStepCode)
{
    pkgw::package p = full_package();
    // A global widget on each of the two pages gives two preloaded blocks, which are allocations
    // 10 and 11 below. Without them the list would end at the page table, number 9.
    p.pages[0].widgets.push_back(wid(7, 16, 40, true));
    p.pages[1].widgets.push_back(wid(7, 24, 41, true));
    const struct {
        int nth;
        int code;
    } cases[] = {{1, -3},  {2, -5},  {3, -7},  {4, -8},   {5, -9},  {6, -10},
                 {7, -10}, {8, -10}, {9, -11}, {10, -12}, {11, -12}};
    bytes file = p.build();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.nth);
        if (c.nth == 11 && !fakes::pool_is_real()) {
            continue; // the first global block is refused for its address before the second is asked for
        }
        u32 free_before = qel_mem_get_remain_size();
        {
            fakes::alloc_failure fail(c.nth);
            EXPECT_EQ(load(file), c.code);
            // The count stops at the refused allocation, which shows that the start-up gave up
            // there and asked for nothing more.
            EXPECT_EQ(fail.count(), c.nth);
        }
        expect_nothing_loaded();
        EXPECT_EQ(qel_mem_get_remain_size(), free_before);
    }
}

TEST_F(HmiFile, NearlyFullPoolRefusesTheGlobalBlockWithoutLeaking)
{
    if (!fakes::pool_is_real()) {
        GTEST_SKIP() << "needs the pool's real figures";
    }
    pkgw::package p = global_package();
    // This joins the page's other global widgets in one block of 524288 + 49 = 524337 bytes, which
    // must be had in one piece.
    p.pages[1].widgets.push_back(wid(8, 512 * 1024, 50, true));
    bytes file = p.build();
    u32 free_before = qel_mem_get_remain_size();
    {
        fakes::pool_filler fill(256 * 1024);
        EXPECT_EQ(load(file), -12);
        // Checked while the filler still holds its memory. The pool's figure is compared after the
        // scope, when the filler's share has been returned and any difference is the reader's.
        expect_nothing_loaded();
    }
    EXPECT_EQ(qel_mem_get_remain_size(), free_before);
}

TEST_F(HmiFile, DeinitReleasesEverythingAndLaterReadsAreRefused)
{
    if (!fakes::pool_is_real()) {
        GTEST_SKIP() << "global blocks need pool addresses below 4 GiB";
    }
    u32 free_before = qel_mem_get_remain_size();
    ASSERT_EQ(load(global_package()), 0);
    // Shows that the load took memory from the pool; otherwise the equality after the unload would
    // prove nothing.
    EXPECT_LT(qel_mem_get_remain_size(), free_before);
    hmi_file_deinit();
    expect_nothing_loaded();
    EXPECT_EQ(qel_mem_get_remain_size(), free_before);
}

TEST_F(HmiFile, ReadsAfterDeinitAreRefused)
{
    // Uses the package without global widgets, so this check runs even where the pool's real
    // addresses are not available.
    ASSERT_EQ(load(full_package()), 0);
    hmi_file_deinit();
    expect_nothing_loaded();
}

TEST_F(HmiFile, SecondInitReplacesTheFirstPackage)
{
    ASSERT_EQ(load(full_package()), 0);
    u32 free_loaded = qel_mem_get_remain_size();
    // No unload in between: loading the same package again must leave the same free figure, so the
    // first one's blocks were released and not abandoned.
    ASSERT_EQ(load(full_package()), 0);
    EXPECT_EQ(qel_mem_get_remain_size(), free_loaded);
    EXPECT_EQ(load(pkgw::minimal()), 0);
    // Sound 10 belonged to the earlier package, so finding it would mean that an old table
    // survived.
    EXPECT_EQ(hmi_file_audio_get(10), nullptr);
}

// --- lookups and their offset arithmetic ---

TEST_F(HmiFile, EveryReadFindsItsBytesAtSectionPlusRecordPlusOffset)
{
    pkgw::package p = full_package();
    pkgw::layout where;
    ASSERT_EQ(load(p, &where), 0);
    auto file_at = [&](size_t at, size_t len) { return bytes(image_.begin() + at, image_.begin() + at + len); };
    auto data_at = [](const bytes &d, size_t ofs, size_t len) { return bytes(d.begin() + ofs, d.begin() + ofs + len); };
    const u32 len = 5, ofs = 9; // unequal, so that a swapped argument order reads other bytes
    bytes buf(len);

    // Argument order differs between these calls: pictures and gifs take length then offset,
    // sounds and videos take offset then length. The second record of each table is used so that
    // its own data offset counts, not just the section's start.
    ASSERT_EQ(hmi_file_pic_read_part(5, len, ofs, buf.data()), 0);
    EXPECT_EQ(buf, data_at(p.pictures[1].data, ofs, len));
    ASSERT_EQ(hmi_file_audio_read(11, ofs, len, buf.data()), 0);
    EXPECT_EQ(buf, data_at(p.sounds[1].data, ofs, len));
    ASSERT_EQ(hmi_file_video_read(2, ofs, len, buf.data()), 0);
    EXPECT_EQ(buf, data_at(p.videos[1].data, ofs, len));
    ASSERT_EQ(hmi_file_gif_read(21, len, ofs, buf.data()), 0);
    EXPECT_EQ(buf, data_at(p.gifs[1].data, ofs, len));
    // The address is absolute in the file, while the `ofs` in the record counts from the start of
    // the section.
    EXPECT_EQ(hmi_file_gif_get_addr(21), where.sec_ofs[pkgw::GIF] + where.data_ofs[pkgw::GIF][1]);
    EXPECT_EQ(hmi_file_gif_get(21)->ofs, where.data_ofs[pkgw::GIF][1]);

    const pkgw::layout::font_pos &f = where.fonts[0];
    // Font and page reads take no id: the caller adds up the offset from the record and the
    // position wanted.
    ASSERT_EQ(hmi_file_font_read(f.bitmap_ofs + ofs, len, buf.data()), 0);
    EXPECT_EQ(buf, data_at(p.fonts[0].bitmap, ofs, len));
    ASSERT_EQ(hmi_file_font_read(f.unicode_ofs, 4, buf.data()), 0);
    EXPECT_EQ(bytes(buf.begin(), buf.begin() + 4), p.fonts[0].unicode_tab);

    const hmi_file_page_t *page = hmi_file_page_get(0);
    ASSERT_NE(page, nullptr);
    bytes seq(2 * page->wid_num);
    ASSERT_EQ(hmi_file_page_read(page->seq_ofs, (u32)seq.size(), seq.data()), 0);
    // Two bytes per widget, low byte first, giving the order 0, 1, 2.
    EXPECT_EQ(seq, (bytes{0, 0, 1, 0, 2, 0}));
    bytes pri(page->pri_size);
    ASSERT_EQ(hmi_file_page_read(page->pri_ofs, page->pri_size, pri.data()), 0);
    // Compared with the file and not with the widgets' attributes, because the writer has patched
    // the text's offset and length into the button.
    EXPECT_EQ(pri, file_at(where.sec_ofs[pkgw::PAGE] + where.pages[0].pri_ofs, page->pri_size));
    // The button's code text, through the offset and length patched into its record.
    u32 str_ofs;
    u16 str_len;
    // The button follows the page's own widget, so its fields start after that one's attributes.
    // The values are copied out with memcpy as nothing guarantees their alignment.
    const size_t btn_at = pkgw::page_widget().attr.size();
    std::memcpy(&str_ofs, pri.data() + btn_at + 60, 4);
    std::memcpy(&str_len, pri.data() + btn_at + 64, 2);
    std::string text(str_len, '\0');
    ASSERT_EQ(hmi_file_page_read(str_ofs, str_len, text.data()), 0);
    EXPECT_EQ(text, "page 1");

    bytes cfg(64);
    ASSERT_EQ(hmi_file_cfg_read(cfg.data(), 64), 0);
    EXPECT_EQ(cfg, p.cfg.to_bytes());
}

TEST_F(HmiFile, DuplicateIdsResolveToTheFirstRecord)
{
    pkgw::package p = pkgw::minimal();
    // Widths 1 and 2 and different data tell the twins apart, so both the record lookup and the
    // data read show which one was chosen.
    p.pictures = {{.id = 4, .width = 1, .data = pattern(8, 1)}, {.id = 4, .width = 2, .data = pattern(8, 2)}};
    p.sounds = {{.id = 4, .data = pattern(8, 3)}, {.id = 4, .data = pattern(8, 4)}};
    p.videos = {{.id = 4, .data = pattern(8, 5)}, {.id = 4, .data = pattern(8, 6)}};
    p.gifs = {{.id = 4, .data = pattern(8, 7)}, {.id = 4, .data = pattern(8, 8)}};
    pkgw::layout where;
    ASSERT_EQ(load(p, &where), 0);
    hmi_file_res_t rec;
    ASSERT_EQ(hmi_file_pic_get(4, &rec), 0);
    EXPECT_EQ(rec.width, 1);
    bytes buf(8);
    ASSERT_EQ(hmi_file_pic_read(4, buf.data()), 0);
    EXPECT_EQ(buf, p.pictures[0].data);
    ASSERT_EQ(hmi_file_audio_read(4, 0, 8, buf.data()), 0);
    EXPECT_EQ(buf, p.sounds[0].data);
    ASSERT_EQ(hmi_file_video_read(4, 0, 8, buf.data()), 0);
    EXPECT_EQ(buf, p.videos[0].data);
    ASSERT_EQ(hmi_file_gif_read(4, 8, 0, buf.data()), 0);
    EXPECT_EQ(buf, p.gifs[0].data);
    EXPECT_EQ(hmi_file_gif_get_addr(4), where.sec_ofs[pkgw::GIF] + where.data_ofs[pkgw::GIF][0]);
}

TEST_F(HmiFile, UnknownIdsFindNothing)
{
    pkgw::package p = full_package();
    p.sounds.push_back({.id = -1, .data = pattern(4, 1)});
    p.videos.push_back({.id = -1, .data = pattern(4, 2)});
    p.gifs.push_back({.id = -1, .data = pattern(4, 3)});
    ASSERT_EQ(load(p), 0);
    hmi_file_res_t rec;
    // Filled with ones first, so that the comparison with a zeroed record proves the failed lookup
    // cleared it.
    std::memset(&rec, 0xFF, sizeof(rec));
    EXPECT_EQ(hmi_file_pic_get(99, &rec), -1);
    hmi_file_res_t zero{};
    EXPECT_EQ(std::memcmp(&rec, &zero, sizeof(rec)), 0);
    bytes buf(8, 0x5A);
    EXPECT_EQ(hmi_file_pic_read(99, buf.data()), -1);
    EXPECT_EQ(hmi_file_pic_read_part(99, 8, 0, buf.data()), -1);
    EXPECT_EQ(hmi_file_audio_read(99, 0, 8, buf.data()), -1);
    EXPECT_EQ(hmi_file_video_read(99, 0, 8, buf.data()), -1);
    EXPECT_EQ(hmi_file_gif_read(99, 8, 0, buf.data()), -1);
    EXPECT_EQ(buf, bytes(8, 0x5A));
    EXPECT_EQ(hmi_file_gif_get_addr(99), 0u);
    // -1 names no resource, even when a record carries it.
    EXPECT_EQ(hmi_file_audio_get(-1), nullptr);
    EXPECT_EQ(hmi_file_video_get(-1), nullptr);
    EXPECT_EQ(hmi_file_gif_get(-1), nullptr);
    EXPECT_EQ(hmi_file_gif_get_addr(-1), 0u);
}

TEST_F(HmiFile, ConfigurationReadIsCappedBySectionSize)
{
    pkgw::package p = full_package();
    // Changes the size in the section table while the block in the file keeps its 64 bytes. A
    // request for 64 then succeeds but copies 10, leaving the other 54 bytes of the buffer as they
    // were; the result does not tell the caller about the shorter copy.
    p.defect.size[pkgw::CFG] = 10;
    ASSERT_EQ(load(p), 0);
    bytes buf(64, 0x5A);
    ASSERT_EQ(hmi_file_cfg_read(buf.data(), 64), 0);
    bytes expect = p.cfg.to_bytes();
    expect.resize(10);
    expect.resize(64, 0x5A);
    EXPECT_EQ(buf, expect);
}

// Reads whose data lies outside the file report the failure instead of success.
TEST_F(HmiFile, FailedDataReadsAreReported)
{
    pkgw::package p = full_package();
    // Raises the cap to 65536 so that the large configuration read below is not trimmed and really
    // runs into the end of the file.
    p.defect.size[pkgw::CFG] = 0x10000;
    pkgw::layout where;
    bytes file = p.build(&where);
    // The second picture's size now runs past the end of the file.
    size_t rec1 = where.sec_ofs[pkgw::PIC] + 15;
    u32 huge = (u32)file.size();
    std::memcpy(&file[rec1 + 7], &huge, 4);
    ASSERT_EQ(load(file), 0);
    bytes buf(0x10000);
    EXPECT_EQ(hmi_file_pic_read(5, buf.data()), -1);
    // Here the records are sound and the caller's offset alone points past the end, so the failure
    // has to come from the read itself.
    EXPECT_EQ(hmi_file_pic_read_part(0, 16, (u32)file.size(), buf.data()), -1);
    EXPECT_EQ(hmi_file_gif_read(20, 16, (u32)file.size(), buf.data()), -1);
    EXPECT_EQ(hmi_file_audio_read(10, (u32)file.size(), 16, buf.data()), -1);
    EXPECT_EQ(hmi_file_cfg_read(buf.data(), 0x10000), -1);
}

// A record offset near 4 GiB must not wrap around to the start of the file.
TEST_F(HmiFile, OffsetsBeyond4GiBDoNotWrap)
{
    pkgw::package p = full_package();
    pkgw::layout where;
    bytes file = p.build(&where);
    // Written this way because 2^32 does not fit in 32 bits. With a section at 1000 the offset is
    // 4294966296; the sum in 32 bits would be 0, and the read would return the start of the file
    // as picture data.
    u32 near_end = 0xFFFFFFFFu - where.sec_ofs[pkgw::PIC] + 1; // section start + this = 2^32
    std::memcpy(&file[where.sec_ofs[pkgw::PIC] + 11], &near_end, 4);
    ASSERT_EQ(load(file), 0);
    bytes buf(8, 0x5A);
    EXPECT_EQ(hmi_file_pic_read_part(0, 8, 0, buf.data()), -1);
    // Same rule for an offset given by the caller: 0xFFFFFFF0 + 32 passes 2^32 even before the
    // section's start is added.
    EXPECT_EQ(hmi_file_font_read(0xFFFFFFF0u, 32, buf.data()), -1);
    EXPECT_EQ(buf, bytes(8, 0x5A));
}

TEST_F(HmiFile, GlobalBlocksArePreloadedAndOthersKeepNoBlock)
{
    if (!fakes::pool_is_real()) {
        GTEST_SKIP() << "global blocks need pool addresses below 4 GiB";
    }
    pkgw::package p = global_package();
    pkgw::layout where;
    ASSERT_EQ(load(p, &where), 0);
    EXPECT_EQ(hmi_file_page_get(0)->pub_size, 0u);
    EXPECT_EQ(hmi_file_page_get(0)->pub_ofs, 0u);
    EXPECT_EQ(hmi_file_page_get_pub(0), nullptr);
    for (u16 id : {1, 2}) {
        SCOPED_TRACE(id);
        const hmi_file_page_t *page = hmi_file_page_get(id);
        bytes expect;
        // Rebuilds the expected block by joining the global widgets' attributes in page order,
        // skipping private ones: 49 bytes for page 1 and 33 for page 2.
        for (const pkgw::widget &w : p.pages[id].widgets) {
            if (w.global) {
                expect.insert(expect.end(), w.attr.begin(), w.attr.end());
            }
        }
        ASSERT_EQ(page->pub_size, expect.size());
        void *block = hmi_file_page_get_pub(id);
        ASSERT_NE(block, nullptr);
        // After loading, pub_ofs in the page record holds the block's memory address, unlike the
        // writer's layout, where it is an offset in the section. This is why the test needs pool
        // addresses below 4 GiB.
        EXPECT_EQ((uintptr_t)block, page->pub_ofs);
        EXPECT_EQ(bytes((u8 *)block, (u8 *)block + page->pub_size), expect);
    }
}

TEST_F(HmiFile, LoadsFromAPackageFileThroughThePcBinding)
{
    std::string dir = ::testing::TempDir() + "hmi_file_pc";
    std::filesystem::create_directories(dir);
    std::string path = dir + "/pack_sim.zq";
    pkgw::package p = full_package();
    ASSERT_TRUE(p.write(path));
    // Selects the PC binding right before the load, so the path is opened as a real file.
    pc_drv_flash_init();
    ASSERT_EQ(hmi_file_init(path.c_str()), 0);
    bytes buf(p.pictures[2].data.size());
    ASSERT_EQ(hmi_file_pic_read(-7, buf.data()), 0);
    EXPECT_EQ(buf, p.pictures[2].data);
    // A failed init also drops the package that was loaded before it; the reader does not fall
    // back to the old one.
    EXPECT_EQ(hmi_file_init((dir + "/missing.zq").c_str()), -1);
    EXPECT_EQ(hmi_file_is_loaded(), 0);
}

} // namespace
