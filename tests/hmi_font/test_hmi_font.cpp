// Project fonts: glyph lookup by the ASCII part, the code table and the encodings' formulas, reads on
// demand against loaded copies, the shared glyph buffer, and the start-up's failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "font_fixture.h"

namespace {

using pkgw::bytes;
using pkgw::glyph;

// A glyph whose advance is its tag, with a 2 x 2 bitmap at bpp made from the letter.
glyph tagged(uint32_t letter, uint8_t tag, uint8_t bpp = 1)
{
    // Four pixels take 4 bits at 1 bpp, 16 bits at 4 bpp and 32 bits at 8 bpp, so the bitmap holds
    // 1, 2 or 4 bytes.
    bytes bm(bpp == 1 ? 1 : bpp == 4 ? 2 : 4);
    for (size_t i = 0; i < bm.size(); i++) {
        bm[i] = (uint8_t)(letter * 7 + i * 31);
    }
    if (bpp == 1) {
        // A 2 x 2 glyph at 1 bpp uses the upper four bits; the lower four are padding and are kept
        // zero.
        bm[0] &= 0xF0;
    }
    return glyph{.letter = letter, .adv_w = tag, .box_w = 2, .box_h = 2, .ofs_y = 0, .ofs_x = 0, .bitmap = bm};
}

// ASCII-flagged with a code table: every ASCII glyph but 'B', then 0x100 ... 0x500; each glyph's tag is
// its index. Letters up to 0x600 are in range.
pkgw::font table_font(uint8_t in_ram, int16_t id = 1)
{
    // Leaving out 'B' still keeps its slot: 0x100 carries the tag 95, the number of codes from 32
    // to 126, and not 94, the number of ASCII glyphs pushed here.
    std::vector<glyph> g;
    for (uint32_t c = 32; c < 127; c++) {
        if (c != 'B') {
            g.push_back(tagged(c, (uint8_t)(c - 32)));
        }
    }
    for (uint32_t k = 0; k < 5; k++) {
        g.push_back(tagged(0x100 * (k + 1), (uint8_t)(95 + k)));
    }
    return pkgw::font_from_glyphs({.id = id, .in_ram = in_ram, .ascii = true, .last = 0x600}, g);
}

// Tag of the glyph found for the letter, -1 when none.
int tag_of(const lv_font_t *f, uint32_t letter)
{
    lv_font_glyph_dsc_t d;
    return lv_font_get_glyph_dsc(f, &d, letter, 0) ? d.adv_w : -1;
}

// The parameter is the record's in_ram value. Both ways of reading a font must answer a lookup
// alike, so each test of this class runs with 0 and with 1.
class FontLookup : public FontTest, public testing::WithParamInterface<uint8_t> {};

TEST_P(FontLookup, TheAsciiPartAndTheCodeTableGiveTheIndex)
{
    ASSERT_EQ(load(with_fonts({table_font(GetParam())})), 0);
    const lv_font_t *f = hmi_font_get(1);
    ASSERT_NE(f, nullptr);
    // The tags follow from the slots: 'A' is 65 - 32 = 33 and '~' is 126 - 32 = 94. The table's
    // codes go on at 95, so 0x300, its third code, is 97.
    const struct {
        uint32_t letter;
        int tag;
        const char *what;
    } cases[] = {
        {'A', 33, "ASCII without the table"},
        {' ', 0, "glyph 0 at offset 0"},
        {'~', 94, "the last ASCII glyph"},
        {'B', -1, "an offset of 0 marks a missing glyph"},
        {31, -1, "below the ASCII part"},
        {0x100, 95, "the table's first code"},
        {0x500, 99, "its last code"},
        {0x300, 97, "its middle"},
        {0x200, 96, "the search's lower half"},
        {0x400, 98, "its upper half"},
        {0x250, -1, "absent from the table"},
        {127, -1, "below the table's first code"},
        {0x550, -1, "above its last code"},
        {0x601, -1, "above the font's last letter"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(tag_of(f, c.letter), c.tag) << c.what;
    }
}

TEST_P(FontLookup, WithoutAsciiLettersBelowFirstAreMissing)
{
    // The glyphs are handed over out of letter order, while each tag is the letter's place in that
    // order. '`' is the code just below 'a', 'f' lies above the last letter and 'b' falls in a
    // gap.
    std::vector<glyph> g = {tagged('c', 1), tagged('a', 0), tagged('e', 2)};
    ASSERT_EQ(load(with_fonts({pkgw::font_from_glyphs({.id = 4, .in_ram = GetParam()}, g)})), 0);
    const lv_font_t *f = hmi_font_get(4);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(tag_of(f, 'a'), 0);
    EXPECT_EQ(tag_of(f, 'c'), 1);
    EXPECT_EQ(tag_of(f, 'e'), 2);
    EXPECT_EQ(tag_of(f, 'b'), -1);
    EXPECT_EQ(tag_of(f, '`'), -1);
    EXPECT_EQ(tag_of(f, 'f'), -1);
}

// Fonts without code table whose glyph i carries the tag i (advance: low byte, x offset: high byte).
pkgw::font dense_font(uint32_t n, bool ascii, uint8_t in_ram)
{
    // An advance holds 8 bits here, too few for thousands of glyphs, so the index is split: 13816
    // is 0x35F8, which gives advance 0xF8 and x offset 0x35. dense_tag() joins the two again.
    std::vector<glyph> g;
    const uint32_t base = ascii ? 32 : 0x10;
    for (uint32_t i = 0; i < n; i++) {
        g.push_back(glyph{.letter = i + base, .adv_w = (uint8_t)i, .ofs_x = (int8_t)(i >> 8)});
    }
    // Direct layout: glyph i is letter i + 0x10, or i + 32 after the ASCII part (first 127).
    return pkgw::font_from_glyphs(
        {.id = 2, .in_ram = in_ram, .ascii = ascii, .code = 5, .first = ascii ? 127 : 0x10, .last = 0xFFFF}, g);
}

int dense_tag(const lv_font_t *f, uint32_t letter)
{
    // The x offset goes through uint8_t before the shift, so that a value with its top bit set
    // would not spread its sign over the result.
    lv_font_glyph_dsc_t d;
    return lv_font_get_glyph_dsc(f, &d, letter, 0) ? d.adv_w | ((uint8_t)d.ofs_x << 8) : -1;
}

TEST_P(FontLookup, EachEncodingsFormulaGivesItsIndexWithinItsRanges)
{
    // The largest index that must be found is 13816, or 13911 after the ASCII part, so 14000
    // glyphs are enough for those rows, while 23939 stays outside.
    constexpr uint32_t N = 14000;
    // The rows fix how many trail bytes a lead byte spans. Code 1 has 94: 0xF7FE is (0xF7 - 0xA1)
    // * 94 + 93 = 8177. Code 2 has 157, from 0x40 to 0x7E (63) and from 0xA1 to 0xFE (94): 0xF940
    // is 88 * 157 = 13816. Code 3 has 190, with 0x7F skipped. Code 4 has 189, and lead byte 0xE0
    // follows 0x9F directly: 0xE040 is 31 * 189 = 5859.
    const struct {
        uint8_t code;
        uint32_t letter;
        int index; // before the ASCII part; -1 not found
    } cases[] = {
        {1, 0xA1A1, 0},     {1, 0xA1FE, 93},    {1, 0xA2A1, 94},     {1, 0xF7FE, 8177},   {1, 0xA0A1, -1},
        {1, 0xA1A0, -1},    {2, 0xA140, 0},     {2, 0xA17E, 62},     {2, 0xA1A1, 63},     {2, 0xA1FE, 156},
        {2, 0xA240, 157},   {2, 0xF940, 13816}, {2, 0xA17F, -1},     {2, 0xA1A0, -1},     {2, 0xA13F, -1},
        {2, 0xA040, -1},    {2, 0xFA40, -1},    {3, 0x8140, 0},      {3, 0x817E, 62},     {3, 0x8180, 63},
        {3, 0x81FE, 189},   {3, 0x8240, 190},   {3, 0x817F, -1},     {3, 0x813F, -1},     {3, 0x8040, -1},
        {3, 0xFEFE, -1}, // index 23939 lies beyond the font's glyphs
        {4, 0x8140, 0},     {4, 0x81FC, 188},   {4, 0x8240, 189},    {4, 0x9F40, 5670},   {4, 0xE040, 5859},
        {4, 0xEEFC, 8693},  {4, 0x81FD, -1},    {4, 0x813F, -1},     {4, 0xA040, -1},     {4, 0xDF40, -1},
        {4, 0xEF40, -1},    {0, 0x8140, -1},    {6, 0x8140, 0},      {6, 0xEEFC, 0},      {200, 0x1234, 0},
    };
    for (bool ascii : {false, true}) {
        SCOPED_TRACE(ascii ? "ASCII-flagged" : "plain");
        ASSERT_EQ(load(with_fonts({dense_font(N, ascii, GetParam())})), 0);
        const lv_font_t *f = hmi_font_get(2);
        ASSERT_NE(f, nullptr);
        const int extra = ascii ? 95 : 0;
        for (const auto &c : cases) {
            // The code is set without naming a font and takes effect on one that is already
            // loaded, so the rows need no reload. Code 0 finds nothing; 6 and 200 give index 0.
            hmi_font_set_code(c.code);
            EXPECT_EQ(dense_tag(f, c.letter), c.index < 0 ? -1 : c.index + extra)
                << "code " << (int)c.code << " letter 0x" << std::hex << c.letter;
        }
        // The direct formula counts from the font's first letter; the start-up chooses it.
        load_image();
        f = hmi_font_get(2);
        const uint32_t first = ascii ? 127 : 0x10;
        EXPECT_EQ(dense_tag(f, first), extra);
        EXPECT_EQ(dense_tag(f, first + 300), 300 + extra);
        EXPECT_EQ(dense_tag(f, first - 1), ascii ? 94 : -1) << "below first: the last ASCII glyph, or nothing";
        // In both variants this letter works out to index 14000, one past the last glyph: the 95
        // ASCII slots subtracted here are added again by the lookup.
        EXPECT_EQ(dense_tag(f, first + N - extra), -1) << "beyond the glyphs";
        if (!ascii) {
            EXPECT_EQ(dense_tag(f, 0x0F), -1);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(InRam, FontLookup, testing::Values(0, 1),
                         [](const testing::TestParamInfo<uint8_t> &i) { return i.param ? "Loaded" : "OnDemand"; });

TEST(FontSearch, TheCodeSearchGivesIndexOrWhereTheLetterFalls)
{
    // A result of 0 or more is the index; -1 means below the first code, -2 above the last and -3
    // absent in between, as 35 is between 30 and 40. A count of 0 gives -3 even for 10, which
    // stands at codes[0], so the count decides and not the array.
    const u16 codes[] = {10, 20, 30, 40, 50, 60, 70};
    const struct {
        u32 count;
        u16 letter;
        i32 result;
    } cases[] = {
        {7, 10, 0}, {7, 70, 6}, {7, 40, 3}, {7, 20, 1}, {7, 60, 5},  {7, 35, -3},
        {7, 9, -1}, {7, 71, -2}, {1, 10, 0}, {1, 11, -2}, {2, 20, 1}, {0, 10, -3},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(_hmi_font_unicode_search(codes, c.count, c.letter), c.result)
            << c.letter << " among " << c.count;
    }
}

// --- reads ---

// Package reads since the last call.
class read_cost {
  public:
    // Each call moves the baseline to the current count, so successive calls measure separate
    // stretches. The first stretch begins at construction; create the object after loading to keep
    // the start-up's reads out.
    int operator()()
    {
        const int n = fakes::mem_flash_reads() - reads_;
        reads_ = fakes::mem_flash_reads();
        return n;
    }

  private:
    int reads_ = fakes::mem_flash_reads();
};

TEST_F(FontTest, ADescriptorAndItsBitmapCostOneReadOfEachTable)
{
    ASSERT_EQ(load(with_fonts({table_font(0, 1), table_font(1, 2)})), 0);
    const lv_font_t *on_demand = hmi_font_get(1), *loaded = hmi_font_get(2);
    lv_font_glyph_dsc_t d;
    read_cost cost;
    // Passing 'C' as the following letter must not cost a read of its own: two is the total for
    // the call.
    ASSERT_TRUE(lv_font_get_glyph_dsc(on_demand, &d, 'A', 'C'));
    EXPECT_EQ(cost(), 2) << "the offset entry and the head, each with what follows";
    ASSERT_TRUE(lv_font_get_glyph_dsc(on_demand, &d, 'A', 0));
    ASSERT_NE(lv_font_get_glyph_bitmap(on_demand, 'A'), nullptr);
    EXPECT_EQ(cost(), 0) << "the cache and the bitmap read with the head";
    EXPECT_FALSE(lv_font_get_glyph_dsc(on_demand, &d, 0x250, 0));
    EXPECT_FALSE(lv_font_get_glyph_dsc(on_demand, &d, 0x601, 0));
    EXPECT_EQ(cost(), 0) << "letters not found by the code table or above the last read nothing";
    ASSERT_TRUE(lv_font_get_glyph_dsc(on_demand, &d, 'z', 0));
    ASSERT_NE(lv_font_get_glyph_bitmap(on_demand, 0x500), nullptr);
    EXPECT_EQ(cost(), 0) << "the other glyphs of a small font came with the first";
    for (uint32_t c : {U'A', U'z', U'\x300'}) {
        ASSERT_TRUE(lv_font_get_glyph_dsc(loaded, &d, c, 0));
        ASSERT_NE(lv_font_get_glyph_bitmap(loaded, c), nullptr);
    }
    EXPECT_EQ(cost(), 0) << "a loaded font reads nothing";
}

TEST_F(FontTest, AnInRamFlagOtherThanOneReadsOnDemand)
{
    load(with_fonts({table_font(1)}));
    // The font is built with 1 and then patched to 2. A loaded font would find 'A' without
    // reading, so the rising count below shows that 2 does not load it.
    patch8(0, FONT_IN_RAM, 2);
    ASSERT_EQ(load_image(), 0);
    const lv_font_t *f = hmi_font_get(1);
    read_cost cost;
    EXPECT_EQ(tag_of(f, 'A'), 33);
    EXPECT_NE(lv_font_get_glyph_bitmap(f, 'A'), nullptr);
    EXPECT_GT(cost(), 0);
}

TEST_F(FontTest, GlyphsFarApartAreReadAgain)
{
    std::vector<glyph> big;
    for (uint32_t c : {U'a', U'b', U'c', U'd'}) {
        big.push_back({.letter = c, .adv_w = (uint8_t)c, .box_w = 40, .box_h = 40, .bitmap = bytes(1600, (uint8_t)c)});
    }
    ASSERT_EQ(load(with_fonts({pkgw::font_from_glyphs({.id = 1, .bpp = 8}, big)})), 0);
    const lv_font_t *f = hmi_font_get(1);
    read_cost cost;
    // The reads add up to 2 + 1 + 1 + 0: 'a' needs the offset entry and its data, 'd' and the
    // returning 'a' need new data, and 'b' lies in the window read for 'a'.
    for (uint32_t c : {U'a', U'd', U'a', U'b'}) {
        EXPECT_EQ(tag_of(f, c), (int)c);
        const uint8_t *bm = lv_font_get_glyph_bitmap(f, c);
        ASSERT_NE(bm, nullptr);
        EXPECT_EQ(bytes(bm, bm + 1600), bytes(1600, (uint8_t)c));
    }
    // 'a' fills the windows; 'd' lies beyond the data window, 'a' before the new one; 'b' follows 'a'.
    EXPECT_EQ(cost(), 4);
}

TEST_F(FontTest, BothPathsGiveTheGlyphsHeadAndBitmap)
{
    // Three by two pixels at 4 bits are 24 bits, exactly 3 bytes. Both offsets are negative, so
    // that a head read without its sign would show.
    const glyph g{.letter = 'Q', .adv_w = 9, .box_w = 3, .box_h = 2, .ofs_y = -2, .ofs_x = -3,
                  .bitmap = {0x12, 0x34, 0x56}};
    // Also where the fonts lie within a read-ahead window of the package's end.
    for (int in_ram_near_end = 0; in_ram_near_end < 4; in_ram_near_end++) {
        const uint8_t in_ram = in_ram_near_end & 1;
        SCOPED_TRACE(in_ram_near_end);
        pkgw::package p = with_fonts({pkgw::font_from_glyphs({.id = 3, .in_ram = in_ram, .bpp = 4}, {g})});
        if (in_ram_near_end >= 2) {
            p.sounds.clear();
        }
        ASSERT_EQ(load(p), 0);
        const lv_font_t *f = hmi_font_get(3);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->line_height, 16);
        EXPECT_EQ(f->base_line, 3);
        lv_font_glyph_dsc_t d;
        ASSERT_TRUE(lv_font_get_glyph_dsc(f, &d, 'Q', 0));
        EXPECT_EQ(d.adv_w, 9);
        EXPECT_EQ(d.box_w, 3);
        EXPECT_EQ(d.box_h, 2);
        EXPECT_EQ(d.ofs_x, -3);
        EXPECT_EQ(d.ofs_y, -2);
        EXPECT_EQ(d.bpp, 4);
        const uint8_t *bm = lv_font_get_glyph_bitmap(f, 'Q');
        ASSERT_NE(bm, nullptr);
        EXPECT_EQ(bytes(bm, bm + 3), g.bitmap);
    }
}

// An on-demand font of a 40 x 40 glyph at 8 bits ('A', 1600 bytes) and a small one ('b').
class GlyphBuffer : public FontTest {
  protected:
    void SetUp() override
    {
        FontTest::SetUp();
        ASSERT_EQ(load(with_fonts({pkgw::font_from_glyphs({.id = 1, .bpp = 8}, {big, small})})), 0);
        f = hmi_font_get(1);
        // Taken after the start-up, so the shared buffer at its first size already counts as used.
        // The tests compare with this figure to see that the buffer went back to that size.
        free_loaded = qel_mem_get_remain_size();
    }
    const glyph big{.letter = 'A', .adv_w = 40, .box_w = 40, .box_h = 40, .bitmap = bytes(1600, 0x5A)};
    const glyph small{.letter = 'b', .adv_w = 2, .box_w = 2, .box_h = 2, .bitmap = {1, 2, 3, 4}};
    const lv_font_t *f = nullptr;
    u32 free_loaded = 0;
};

TEST_F(GlyphBuffer, ItGrowsForALargeGlyphAndShrinksAtTheNextSmallOne)
{
    // qel_mem_block_size() includes the block's 8-byte header, so a 512-byte buffer is reported as
    // 520 and a 1600-byte one as 1608.
    const u32 hdr = 8;
    const uint8_t *p = lv_font_get_glyph_bitmap(f, 'b');
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(qel_mem_block_size(p), 512 + hdr);
    p = lv_font_get_glyph_bitmap(f, 'A');
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(qel_mem_block_size(p), 1600 + hdr);
    EXPECT_EQ(bytes(p, p + 1600), big.bitmap);
    // The headers cancel out, which leaves 1088. A larger drop would mean that the old 512-byte
    // buffer was kept beside the new one.
    EXPECT_EQ(free_loaded - qel_mem_get_remain_size(), 1600u - 512u);
    // The buffer is shared by the glyphs, so the pointer got for 'A' must not be used after this
    // call.
    p = lv_font_get_glyph_bitmap(f, 'b');
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(qel_mem_block_size(p), 512 + hdr);
    EXPECT_EQ(bytes(p, p + 4), small.bitmap);
    EXPECT_EQ(qel_mem_get_remain_size(), free_loaded);
}

TEST_F(GlyphBuffer, ABufferThatCannotGrowGivesNoBitmapAndStays)
{
    {
        // The argument picks which allocation from here on fails; 1 is the first, the growth for
        // 'A'. The small glyph 'b' needs no allocation and must still be served from the old
        // buffer.
        fakes::alloc_failure no_growth(1);
        EXPECT_EQ(lv_font_get_glyph_bitmap(f, 'A'), nullptr);
        const uint8_t *p = lv_font_get_glyph_bitmap(f, 'b');
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(bytes(p, p + 4), small.bitmap);
    }
    EXPECT_EQ(qel_mem_get_remain_size(), free_loaded);
    ASSERT_NE(lv_font_get_glyph_bitmap(f, 'A'), nullptr);
    {
        // A shrink that fails keeps the larger buffer, which holds the small glyph as well.
        fakes::alloc_failure no_shrink(1);
        const uint8_t *p = lv_font_get_glyph_bitmap(f, 'b');
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(qel_mem_block_size(p), 1608u);
        EXPECT_EQ(bytes(p, p + 4), small.bitmap);
    }
    EXPECT_EQ(qel_mem_block_size(lv_font_get_glyph_bitmap(f, 'b')), 520u);
    EXPECT_EQ(qel_mem_get_remain_size(), free_loaded);
}

// --- start-up ---

TEST_F(FontTest, EachMissingAllocationGivesItsStepsCodeAndLeavesNothing)
{
    // Font array, code table, glyph offset table, glyph data block, glyph cache, shared buffer, the
    // read-ahead windows.
    ASSERT_EQ(load(with_fonts({table_font(1)})), 0);
    hmi_font_deinit();
    const u32 free_file = qel_mem_get_remain_size();
    // Seven allocations share five codes: the glyph cache, the shared buffer and the read-ahead
    // windows all report -5.
    const int codes[] = {-1, -2, -3, -4, -5, -5, -5};
    const int steps = (int)std::size(codes);
    for (int nth = 1; nth <= steps + 1; nth++) {
        SCOPED_TRACE(nth);
        {
            fakes::alloc_failure fail(nth);
            EXPECT_EQ(hmi_font_init(), nth <= steps ? codes[nth - 1] : 0);
            // The start-up must stop at the failed allocation: with nth = 3 it makes three. In the
            // extra round, nth = 8 is not reached, so the count stays at seven and the start-up
            // succeeds.
            EXPECT_EQ(fail.count(), std::min(nth, steps));
        }
        if (nth <= steps) {
            EXPECT_EQ(hmi_font_get(1), nullptr);
            // The failing start-up itself has to give back what its earlier steps allocated; no
            // hmi_font_deinit() is called on this path.
            EXPECT_EQ(qel_mem_get_remain_size(), free_file);
        } else {
            EXPECT_NE(hmi_font_get(1), nullptr);
            hmi_font_deinit();
        }
    }
}

TEST_F(FontTest, TablesThatCannotBeLoadedFailTheStartUpWithTheirCodes)
{
    // The codes equal those of the allocation test for the same steps, so the caller cannot tell a
    // failed read from missing memory. In the 8 GiB row, 0xFFFFFFFF codes of 2 bytes give
    // 0x1FFFFFFFE, which no longer fits 32 bits.
    const struct {
        const char *what;
        size_t field;
        uint32_t value;
        int code;
    } cases[] = {
        {"code table beyond the package", FONT_UNICODE_OFS, 0x7FFFFF00u, -2},
        {"offset table beyond the package", FONT_GLYPH_TAB_OFS, 0x7FFFFF00u, -3},
        {"data block beyond the package", FONT_BITMAP_OFS, 0x7FFFFF00u, -4},
        {"a code table of 8 GiB", FONT_GLYPH_NUM, 0xFFFFFFFFu, -2},
        {"a data block larger than the pool", FONT_BITMAP_SIZE, 0xFFFFFFF0u, -4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        load(with_fonts({table_font(1)}));
        patch32(0, c.field, c.value);
        EXPECT_EQ(load_image(), c.code);
        EXPECT_EQ(hmi_font_get(1), nullptr);
    }
    // Without a code table, the offset table's size is the one that cannot be allocated.
    load(with_fonts({dense_font(4, false, 1)}));
    // Taken as 4-byte entries, 0x40000001 of them come to 0x100000004 bytes; a size cut to 32 bits
    // would be 4 and could be allocated.
    patch32(0, FONT_GLYPH_NUM, 0x40000001u);
    EXPECT_EQ(load_image(), -3);
}

TEST_F(FontTest, SmallAsciiFontsHaveNoCodeTable)
{
    std::vector<glyph> ascii;
    for (uint32_t c = 32; c < 127; c++) {
        ascii.push_back(tagged(c, (uint8_t)(c - 32)));
    }
    // No count exceeds the 95 ASCII slots, so nothing is left for a code table. 'A' is glyph 33
    // and is found with 95 and 90 glyphs but not with 0.
    for (uint32_t num : {95u, 90u, 0u}) {
        SCOPED_TRACE(num);
        load(with_fonts({pkgw::font_from_glyphs({.id = 1, .ascii = true, .last = 0x7FF}, ascii)}));
        // A code-table offset that the record should not have: it is not followed.
        patch32(0, FONT_UNICODE_OFS, 0x7FFFFF00u);
        patch32(0, FONT_GLYPH_NUM, num);
        ASSERT_EQ(load_image(), 0);
        const lv_font_t *f = hmi_font_get(1);
        EXPECT_EQ(tag_of(f, 'A'), num > 33 ? 33 : -1);
        EXPECT_EQ(tag_of(f, 0x200), -1);
    }
}

TEST_F(FontTest, ALoadedFontWithoutItsTablesFindsNothing)
{
    // A value of 0 counts as an absent table: the start-up succeeds, unlike with an offset beyond
    // the package, and it is the lookup that comes back empty.
    for (size_t field : {FONT_GLYPH_TAB_OFS, FONT_BITMAP_OFS, FONT_BITMAP_SIZE}) {
        SCOPED_TRACE(field);
        load(with_fonts({table_font(1)}));
        patch32(0, field, 0);
        ASSERT_EQ(load_image(), 0);
        const lv_font_t *f = hmi_font_get(1);
        EXPECT_EQ(tag_of(f, 'A'), -1);
        EXPECT_EQ(lv_font_get_glyph_bitmap(f, 'A'), nullptr);
    }
}

TEST_F(FontTest, GlyphsThatPassTheDataBlockAreRefused)
{
    const glyph a = tagged('a', 1, 8), b = tagged('b', 2, 8);
    for (uint8_t in_ram : {0, 1}) {
        SCOPED_TRACE((int)in_ram);
        const pkgw::font font = pkgw::font_from_glyphs({.id = 1, .in_ram = in_ram, .bpp = 8}, {a, b});
        const uint32_t size = (uint32_t)font.bitmap.size(); // 'b' is last: its head and 4 bytes
        // The data of 'b' is a 5-byte head and 4 bitmap bytes. A cut of 1 loses the last bitmap
        // byte and a cut of 4 the whole bitmap, while the head stays inside.
        for (uint32_t cut : {1u, 4u}) {
            load(with_fonts({font}));
            patch32(0, FONT_BITMAP_SIZE, size - cut);
            ASSERT_EQ(load_image(), 0);
            const lv_font_t *f = hmi_font_get(1);
            EXPECT_EQ(tag_of(f, 'b'), 2) << "the head lies inside";
            EXPECT_EQ(lv_font_get_glyph_bitmap(f, 'b'), nullptr) << "the bitmap does not";
            EXPECT_NE(lv_font_get_glyph_bitmap(f, 'a'), nullptr);
        }
        load(with_fonts({font}));
        // With one byte less than before, 4 of the head's 5 bytes remain, so now the lookup itself
        // must fail.
        patch32(0, FONT_BITMAP_SIZE, size - 5);
        ASSERT_EQ(load_image(), 0);
        EXPECT_EQ(tag_of(hmi_font_get(1), 'b'), -1) << "the head passes the block";
        EXPECT_EQ(tag_of(hmi_font_get(1), 'a'), 1);
    }
}

TEST_F(FontTest, AFailedReadAtLookupMeansNotFoundOrNoBitmap)
{
    const glyph a = tagged('a', 1, 8);
    const pkgw::font font = pkgw::font_from_glyphs({.id = 1, .bpp = 8}, {a});
    load(with_fonts({font}));
    // Offsets count from the font section, so the image's size as an offset lies past the end of
    // the file. The start-up still succeeds, because an on-demand font leaves its tables in the
    // package until a lookup.
    patch32(0, FONT_GLYPH_TAB_OFS, (uint32_t)image_.size());
    ASSERT_EQ(load_image(), 0);
    EXPECT_EQ(tag_of(hmi_font_get(1), 'a'), -1) << "the offset entry cannot be read";

    // The glyph's head is the package's last 5 bytes; its bitmap would follow the end of the file.
    load(with_fonts({font}));
    const uint32_t font_sec = where_.sec_ofs[pkgw::FONT];
    // The offset is relative to the section, hence the subtraction: in a 1000-byte image with the
    // section at 600 it would be 395, and 600 + 395 is 995, where the last 5 bytes begin.
    const uint32_t head_at = (uint32_t)image_.size() - 5 - font_sec;
    patch32(0, FONT_BITMAP_OFS, head_at);
    // The block is declared larger than the 9 bytes needed, so it is the read past the file, not
    // the size check, that refuses the bitmap.
    patch32(0, FONT_BITMAP_SIZE, 64);
    const uint8_t head[] = {7, 2, 2, 0, 0};
    std::memcpy(&image_[image_.size() - 5], head, 5);
    ASSERT_EQ(load_image(), 0);
    EXPECT_EQ(tag_of(hmi_font_get(1), 'a'), 7);
    EXPECT_EQ(lv_font_get_glyph_bitmap(hmi_font_get(1), 'a'), nullptr);
}

TEST_F(FontTest, FontsAreFoundByIdFirstRecordFirst)
{
    EXPECT_EQ(hmi_font_get(1), nullptr) << "nothing loaded";
    ASSERT_EQ(load(pkgw::minimal()), 0) << "no fonts is no error";
    EXPECT_EQ(hmi_font_get(0), nullptr);
    // Two records share id 5 and differ in in_ram, so the number of reads tells which of them was
    // returned.
    ASSERT_EQ(load(with_fonts({table_font(0, 5), table_font(1, -1), table_font(1, 5), table_font(0, 9)})), 0);
    const lv_font_t *five = hmi_font_get(5), *nine = hmi_font_get(9);
    ASSERT_NE(five, nullptr);
    ASSERT_NE(nine, nullptr);
    EXPECT_NE(five, nine);
    EXPECT_EQ(hmi_font_get(-1), nullptr) << "-1 names no font, even a record's";
    EXPECT_EQ(hmi_font_get(6), nullptr);
    EXPECT_EQ(hmi_font_get(0), nullptr);
    // The first record with id 5 reads on demand: its lookup costs reads.
    read_cost cost;
    EXPECT_EQ(tag_of(five, 'A'), 33);
    EXPECT_GT(cost(), 0);
    hmi_font_deinit();
    EXPECT_EQ(hmi_font_get(5), nullptr);
}

} // namespace
