// The JPEG decoder judged against libjpeg-turbo on procedurally made pictures.
#include <gtest/gtest.h>

#include "components/utilities/mem/qel_mem.h"
#include "components/utilities/pic_decode/jpg/jpg_dec.h"
#include "components/utilities/pic_decode/jpg/qel_jpg_decode.h"
#include "components/utilities/pic_decode/pic_decode.h"
#include "jpg_oracle.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <thread>

using namespace jpg_oracle;

namespace {

using jpg_case = stream_case;


// Feeds encoded, patched, cut and damaged JPEG streams to the decoder and checks its pixels and
// result codes. Streams are made in memory by the encoder helpers and take one of two routes:
// run_core reaches the decoder core and records its rectangles, while pic_decode_image and
// pic_decode_get_info go through the registry, so tests on that route call register_jpeg first.
// Pictures are compared with a reference inside a dither band, or exactly for uniform grey. The
// remaining tests cover refusals, restart markers, buffer limits, extreme coefficients, threads
// and pool exhaustion.
const jpg_case kCases[] = {
    {"s444_gradient", 64, 48, pattern::gradient, 1, 1, 90, 0},
    {"s422_shapes_rst3", 33, 17, pattern::shapes, 2, 1, 75, 3},
    {"s420_noise_17x17", 17, 17, pattern::noise, 2, 2, 95, 0},
    {"s420_gradient_rst5", 127, 61, pattern::gradient, 2, 2, 90, 5},
    {"s444_single_pixel", 1, 1, pattern::shapes, 1, 1, 90, 0},
    {"s422_noise_q50", 40, 24, pattern::noise, 2, 1, 50, 0},
    {"s420_shapes_rst1", 200, 120, pattern::shapes, 2, 2, 85, 1},
    {"s444_noise_rst2", 9, 31, pattern::noise, 1, 1, 98, 2},
    {"s422_gradient_odd", 75, 3, pattern::gradient, 2, 1, 92, 0},
};

// GoogleTest builds the test name from this, so a name in the table must be unique and hold just
// letters, digits and underscores.
std::string case_name(const testing::TestParamInfo<jpg_case> &info)
{
    return info.param.name;
}

// The tests can run alone or in any order, so each one that uses the registry calls this itself
// instead of relying on an earlier test.
void register_jpeg()
{
    qel_jpg_decode_register(); /* a repeat is refused, which is fine here */
}

/*
 * Error allowed per channel beyond the dither band. 2 covers the reference's rounding; red and blue
 * also carry the chroma's own integer-IDCT error through the conversion's gain (1.402 and 1.772).
 */
constexpr int kTolerance[3] = {3, 2, 4};

/** What the reference says output pixel (x, y) should be, channel ch, at the given scale. */
struct expectation {
    // Held by reference: the image, like the planes behind the pointer below, must outlive this
    // object.
    const image &ref;
    // May be null for scales 0 to 2, which use the averaged RGB reference alone; scale 3
    // dereferences it.
    const planes *pl; /* scale 1/8 only */
    // scale is a power of two exponent, 0 for full size up to 3 for 1/8; msx and msy are the luma
    // sampling factors, 1 or 2.
    int scale, msx, msy;

    // The 1/8 case is worked out in YCbCr, since averaging the RGB reference would not reproduce
    // one chroma value shared by a whole MCU.
    int operator()(int x, int y, int ch) const
    {
        if (scale < 3) {
            return averaged(ref, x, y, scale, ch);
        }
        /* At 1/8 each luma block gives one pixel with the chroma of its whole MCU. */
        double yy = pl->mean(0, x * 8, y * 8, 8, 8);
        // The division must come before the multiplication, so that all pixels of one MCU land on
        // the same chroma block. With msx 2, output pixels 4 and 5 both give 2 * 8 = 16, the start
        // of the third chroma block.
        int cx = x / msx * 8, cy = y / msy * 8;
        return ycc_to_rgb(yy, pl->mean(1, cx, cy, 8, 8), pl->mean(2, cx, cy, 8, 8), ch);
    }
};

/** Every pixel of an output of ow x oh against the expectation; the first failure is reported. */
testing::AssertionResult within_band(const expectation &want, const std::vector<uint16_t> &out, int ow, int oh)
{
    for (int y = 0; y < oh; y++) {
        for (int x = 0; x < ow; x++) {
            for (int ch = 0; ch < 3; ch++) {
                // The size_t cast widens the product before it is used as an index; ow is the row
                // stride in words, so rows follow each other without padding.
                int v = channel(out[(size_t)y * ow + x], ch);
                int e = band_error(want(x, y, ch), v, ch);
                if (e > kTolerance[ch]) {
                    return testing::AssertionFailure() << "pixel (" << x << ", " << y << ") channel " << ch << ": " << v
                                                       << " is " << e << " off " << want(x, y, ch);
                }
            }
        }
    }
    // Also reached when ow or oh is 0, so callers have to check the dimensions or the result code
    // on their own.
    return testing::AssertionSuccess();
}

class JpgOracle : public testing::TestWithParam<jpg_case> {};

// Takes the registry route, so it checks the reported size and the RGB565 output together. The
// size is checked before the pixels because out is laid out by the case's own width.
TEST_P(JpgOracle, FullSizeMatchesReferenceWithinDitherBand)
{
    register_jpeg();
    const jpg_case &c = GetParam();
    std::vector<uint8_t> jpeg = encode_case(c);
    image ref = reference(jpeg);

    pic_decode_info_t info{};
    ASSERT_EQ(pic_decode_get_info(PIC_DECODE_TYPE_JPEG, jpeg.data(), (u32)jpeg.size(), &info), 0);
    EXPECT_EQ(info.w, (u32)c.w);
    EXPECT_EQ(info.h, (u32)c.h);

    std::vector<uint16_t> out((size_t)c.w * c.h);
    // The buffer size is given in bytes, two for each RGB565 word.
    ASSERT_EQ(pic_decode_image(PIC_DECODE_TYPE_JPEG, PIC_DECODE_FMT_RGB565, jpeg.data(), (u32)jpeg.size(), out.data(),
                               (u32)(out.size() * 2)),
              0);
    EXPECT_TRUE(within_band(expectation{ref, nullptr, 0, c.h_samp, c.v_samp}, out, c.w, c.h));
}

// Uses run_core because the scale is a parameter there, and the registry calls used here take
// none. run.outside must stay false, which separates a misplaced rectangle from a wrong pixel
// value.
TEST_P(JpgOracle, ScaledOutputMatchesAveragedReference)
{
    const jpg_case &c = GetParam();
    std::vector<uint8_t> jpeg = encode_case(c);
    image ref = reference(jpeg);
    planes pl = reference_planes(jpeg);
    for (int scale = 1; scale <= 3; scale++) {
        SCOPED_TRACE("scale 1/" + std::to_string(1 << scale));
        core_run run;
        // The last two arguments are the MCU size in full-size pixels: 8 x 8 for 4:4:4, 16 x 8 for
        // 4:2:2 and 16 x 16 for 4:2:0.
        ASSERT_EQ(run_core(jpeg, scale, run, 8 * c.h_samp, 8 * c.v_samp), JPG_OK);
        EXPECT_FALSE(run.outside);
        expectation want{ref, &pl, scale, c.h_samp, c.v_samp};
        EXPECT_TRUE(within_band(want, run.px, run.out_w, run.out_h));
    }
}

INSTANTIATE_TEST_SUITE_P(Streams, JpgOracle, testing::ValuesIn(kCases), case_name);

/* --- exact behaviour ------------------------------------------------------------------------------ */

/** The word the decoder gives for a grey level v with the dither at (row, col) of its rectangle. */
uint16_t dithered_grey(int v, int row, int col)
{
    // The sum is clamped before the cut, or a bright level would carry into the neighbouring
    // field. A dither of 1 on level 127 gives 128, which raises a 5-bit field from 15 to 16;
    // without it the low three bits would just be dropped.
    int r = std::min(v + dither(0, row, col), 255), g = std::min(v + dither(1, row, col), 255),
        b = std::min(v + dither(2, row, col), 255);
    return (uint16_t)(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

/* Levels 120..127 take every residue modulo 8, so every dither value shows in the cut to 5 or 6 bits. */
TEST(JpgDither, UniformGreyCarriesThePatternOfEachRectangle)
{
    encoding e;
    e.h_samp = e.v_samp = 2;
    e.quality = 100;
    for (int level = 120; level < 128; level++) {
        // Level minus 128 is negative for all these levels and wraps on the cast to unsigned, so
        // 120 is passed as -8 modulo 2^32.
        std::vector<uint8_t> jpeg = encode(make_image(37, 21, pattern::grey, (unsigned)(level - 128)), e);
        for (int scale = 0; scale <= 3; scale++) {
            SCOPED_TRACE("level " + std::to_string(level) + ", scale " + std::to_string(scale));
            core_run run;
            ASSERT_EQ(run_core(jpeg, scale, run, 16, 16), JPG_OK);
            ASSERT_FALSE(run.outside);
            for (const jpg_rect_t &r : run.rects) {
                for (int y = r.top; y <= r.bottom; y++) {
                    for (int x = r.left; x <= r.right; x++) {
                        // The dither position counts from the rectangle's own corner, not from the
                        // picture's. Indexing by x and y alone would go wrong wherever a rectangle
                        // starts off the pattern's period, as can happen at the reduced scales.
                        ASSERT_EQ(run.px[(size_t)y * run.out_w + x], dithered_grey(level, y - r.top, x - r.left))
                            << "at " << x << ", " << y;
                    }
                }
            }
            if (scale == 0) {
                // The exact comparison would still pass if dither() returned the same value
                // everywhere; this makes sure that the pattern really shows in the words.
                EXPECT_FALSE(std::all_of(run.px.begin(), run.px.end(), [&](uint16_t w) { return w == run.px[0]; }));
            }
        }
    }
}

// A 17 x 17 picture needs 2 x 2 MCUs of 16 x 16, and the second column and row keep just pixel 16.
// Rectangle bounds are inclusive, so {16, 16, 16, 16} is one pixel, and the expected order is left
// to right, then top to bottom.
TEST(JpgMcu, OddSizeIsClippedAtTheRightAndBottomEdges)
{
    encoding e;
    e.h_samp = e.v_samp = 2;
    core_run run;
    ASSERT_EQ(run_core(encode(make_image(17, 17, pattern::shapes, 1), e), 0, run, 16, 16), JPG_OK);
    ASSERT_EQ(run.rects.size(), 4u);
    const jpg_rect_t want[4] = {{0, 15, 0, 15}, {16, 16, 0, 15}, {0, 15, 16, 16}, {16, 16, 16, 16}};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(run.rects[i].left, want[i].left) << i;
        EXPECT_EQ(run.rects[i].right, want[i].right) << i;
        EXPECT_EQ(run.rects[i].top, want[i].top) << i;
        EXPECT_EQ(run.rects[i].bottom, want[i].bottom) << i;
    }
}

// The recorded count includes the rectangle on which the output function asked to stop, and
// nothing is delivered after it.
TEST(JpgMcu, OutputFunctionCanStopTheDecoding)
{
    core_run run;
    run.stop_after = 2;
    EXPECT_EQ(run_core(encode(make_image(32, 32, pattern::noise, 2), encoding{}), 0, run), JPG_STOPPED);
    EXPECT_EQ(run.rects.size(), 2u);
}

/* --- streams outside the subset ---------------------------------------------------------------------- */

using patch_fn = void (*)(std::vector<uint8_t> &);

// One refused stream: a 24 x 16 picture is encoded with enc, changed in place by patch, and must
// make the core return core_code. The registry's codes are the same for all rows, so they are not
// stored here.
struct refusal_case {
    const char *name;
    encoding enc;
    patch_fn patch;
    int core_code;
};

void patch_none(std::vector<uint8_t> &) {}
/* A frame header claiming 12-bit extended sequential coding. */
void patch_12bit(std::vector<uint8_t> &j)
{
    // Offsets from a frame header marker: +2 length, +4 sample precision, +5 height, +7 width, +9
    // component count, then three bytes for each component from +10 (id, sampling, quantisation
    // table).
    long at = find_marker(j, 0xC0);
    j[at + 1] = 0xC1;
    j[at + 4] = 12;
}
void patch_arithmetic(std::vector<uint8_t> &j)
{
    // 0xC9 is the sequential frame type with arithmetic coding; the rest of the header stays as it
    // was, so the marker alone has to cause the refusal.
    j[find_marker(j, 0xC0) + 1] = 0xC9;
}
void patch_chroma_sampling(std::vector<uint8_t> &j)
{
    j[find_marker(j, 0xC0) + 10 + 3 + 1] = 0x21; /* Cb 2x1 */
}
void patch_quant_id(std::vector<uint8_t> &j)
{
    // Third byte of the first component's entry. Table ids run from 0 to 3, so 4 is the first one
    // out of range.
    j[find_marker(j, 0xC0) + 10 + 2] = 4;
}
void patch_scan_selector(std::vector<uint8_t> &j)
{
    j[find_marker(j, 0xDA) + 8] = 0x01; /* Cb: DC table 0, AC table 1 */
}
void patch_16bit_quant(std::vector<uint8_t> &j)
{
    // The high half of this byte is the precision, and 1 announces 16-bit entries. The segment
    // keeps the length of an 8-bit table, 67 bytes, where a 16-bit one needs 2 + 1 + 128 = 131.
    j[find_marker(j, 0xDB) + 4] |= 0x10;
}
void patch_long_segment(std::vector<uint8_t> &j)
{
    // Only the length field changes, no bytes are added; the announced size alone must be enough
    // for the refusal.
    long at = find_marker(j, 0xC4);
    j[at + 2] = 0x02;
    j[at + 3] = 0x10; /* 528 bytes */
}
void patch_no_start(std::vector<uint8_t> &j)
{
    // Turns the start marker FF D8 into FF D9, the end marker.
    j[1] = 0xD9;
}
void patch_short_length(std::vector<uint8_t> &j)
{
    // A segment length counts its own two bytes, so 2 announces a segment with no content.
    long at = find_marker(j, 0xDB);
    j[at + 2] = 0;
    j[at + 3] = 2;
}
void patch_dc_value(std::vector<uint8_t> &j)
{
    // Skips the marker and length (4), the class and id byte (1) and the sixteen code counts (16).
    // DC values are bit lengths, and 11 is the largest in baseline 8-bit coding.
    j[find_marker(j, 0xC4) + 4 + 1 + 16] = 12; /* first DC value */
}
void patch_no_chroma_tables(std::vector<uint8_t> &j)
{
    /* Re-number the chroma Huffman tables so that table 1 is never defined. */
    for (long at = find_marker(j, 0xC4); at >= 0; at = find_marker(j, 0xC4, at + 2)) {
        if (j[at + 4] & 1) {
            // Keeps the class bit and clears the id, so 0x01 becomes 0x00 and 0x11 becomes 0x10.
            // The chroma tables then arrive as second definitions of table 0 while the scan still
            // asks for table 1.
            j[at + 4] &= 0x10;
        }
    }
}

// Sets sampling and colour mode only; quality and restart interval keep the defaults of encoding,
// and callers that need restarts set them afterwards.
encoding enc_with(int hs, int vs, bool progressive = false, bool grey = false)
{
    encoding e;
    e.h_samp = hs;
    e.v_samp = vs;
    e.progressive = progressive;
    e.grey = grey;
    return e;
}

// The patches index from the marker they look for, so a new row must pair a patch with an encoding
// that contains it. A progressive stream, for one, has a 0xC2 frame header and no 0xC0.
const refusal_case kRefusals[] = {
    {"progressive", enc_with(2, 2, true), patch_none, JPG_UNSUPPORTED},
    {"greyscale", enc_with(1, 1, false, true), patch_none, JPG_UNSUPPORTED},
    {"sampling_0x12", enc_with(1, 2), patch_none, JPG_UNSUPPORTED},
    {"twelve_bit", enc_with(1, 1), patch_12bit, JPG_UNSUPPORTED},
    {"arithmetic", enc_with(2, 1), patch_arithmetic, JPG_UNSUPPORTED},
    {"chroma_2x1", enc_with(1, 1), patch_chroma_sampling, JPG_UNSUPPORTED},
    {"quant_id_4", enc_with(1, 1), patch_quant_id, JPG_UNSUPPORTED},
    {"scan_selector_0x01", enc_with(2, 2), patch_scan_selector, JPG_UNSUPPORTED},
    {"quant_16bit", enc_with(1, 1), patch_16bit_quant, JPG_CORRUPT},
    {"segment_over_512", enc_with(1, 1), patch_long_segment, JPG_SEGMENT},
    {"no_start_marker", enc_with(1, 1), patch_no_start, JPG_CORRUPT},
    {"segment_length_2", enc_with(1, 1), patch_short_length, JPG_CORRUPT},
    {"dc_value_12", enc_with(1, 1), patch_dc_value, JPG_CORRUPT},
    {"chroma_tables_missing", enc_with(2, 1), patch_no_chroma_tables, JPG_CORRUPT},
};

class JpgRefusal : public testing::TestWithParam<refusal_case> {};

// The core tells the reasons apart, while the registry folds them into -1 for the size query and
// -4 for the decode. The fill pattern must survive, so a refusal has to come before the first
// pixel is written.
TEST_P(JpgRefusal, CoreAndGlueReturnTheirCodes)
{
    register_jpeg();
    const refusal_case &c = GetParam();
    std::vector<uint8_t> jpeg = encode(make_image(24, 16, pattern::gradient, 3), c.enc);
    c.patch(jpeg);
    core_run run;
    EXPECT_EQ(run_core(jpeg, 0, run), c.core_code);

    pic_decode_info_t info{};
    EXPECT_EQ(pic_decode_get_info(PIC_DECODE_TYPE_JPEG, jpeg.data(), (u32)jpeg.size(), &info), -1);
    std::vector<uint16_t> out(24 * 16, 0xA5A5);
    EXPECT_EQ(pic_decode_image(PIC_DECODE_TYPE_JPEG, PIC_DECODE_FMT_RGB565, jpeg.data(), (u32)jpeg.size(), out.data(),
                               (u32)(out.size() * 2)),
              -4);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](uint16_t w) { return w == 0xA5A5; }));
}

INSTANTIATE_TEST_SUITE_P(Streams, JpgRefusal, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<refusal_case> &i) { return std::string(i.param.name); });

// Parameter errors and pool exhaustion have separate codes. The stream itself is valid, so each
// failure comes from the arguments alone.
TEST(JpgCore, BadParametersAndSmallPool)
{
    std::vector<uint8_t> jpeg = encode(make_image(16, 16, pattern::noise, 4), enc_with(2, 2));
    jpg_dec_t jd;
    EXPECT_EQ(jpg_prepare(
                  &jd, [](jpg_dec_t *, u8 *, u32) -> u32 { return 0; }, nullptr, JPG_POOL_SIZE, nullptr),
              JPG_PARAM);
    core_run run;
    // Scales run from 0 to 3, so 4 is the first value refused.
    EXPECT_EQ(run_core(jpeg, 4, run, 16, 16), JPG_PARAM);
    // The last argument is the pool size in bytes. Two sizes are tried so that the pool can run
    // out at different stages of preparation.
    EXPECT_EQ(run_core(jpeg, 0, run, 16, 16, 1024), JPG_POOL);
    EXPECT_EQ(run_core(jpeg, 0, run, 16, 16, 400), JPG_POOL);
}

/* Four quantisation tables with 4:2:0 and standard Huffman tables still fit the pool. */
TEST(JpgCore, FourQuantTablesFitThePool)
{
    std::vector<uint8_t> jpeg = encode(make_image(48, 32, pattern::shapes, 5), enc_with(2, 2));
    /* Copy tables 0 and 1 as 2 and 3, and let the components use 2, 3 and 3. */
    std::vector<uint8_t> extra;
    for (long at = find_marker(jpeg, 0xDB); at >= 0; at = find_marker(jpeg, 0xDB, at + 2)) {
        // The length field leaves out the two marker bytes. For one 8-bit table it reads 67, which
        // gives 69 = 4 + 65 bytes to copy.
        size_t len = 2 + (jpeg[at + 2] << 8 | jpeg[at + 3]);
        ASSERT_EQ(len, 4u + 65u) << "one 8-bit table per segment expected";
        size_t first = extra.size();
        extra.insert(extra.end(), jpeg.begin() + at, jpeg.begin() + at + len);
        // Setting bit 1 turns id 0 into 2 and id 1 into 3; the precision in the high half stays 0.
        extra[first + 4] |= 2;
    }
    ASSERT_EQ(extra.size(), 2u * 69u);
    std::vector<uint8_t> four = jpeg;
    four.insert(four.begin() + find_marker(jpeg, 0xDB), extra.begin(), extra.end());
    // Looked up in the patched stream, because the insertion has moved the frame header by 138
    // bytes.
    long sof = find_marker(four, 0xC0);
    four[sof + 10 + 2] = 2;
    four[sof + 10 + 5] = 3;
    four[sof + 10 + 8] = 3;

    core_run plain, patched;
    ASSERT_EQ(run_core(jpeg, 0, plain, 16, 16), JPG_OK);
    ASSERT_EQ(run_core(four, 0, patched, 16, 16), JPG_OK);
    // The copies hold the same values as the originals, so switching the components to them must
    // not change a single word.
    EXPECT_EQ(plain.px, patched.px);
}

/* --- restart markers -------------------------------------------------------------------------------------- */

TEST(JpgRestart, MarkerOutOfTurnIsCorrupt)
{
    encoding e = enc_with(2, 2);
    e.restart = 4;
    std::vector<uint8_t> jpeg = encode(make_image(160, 32, pattern::noise, 6), e);
    long scan = find_marker(jpeg, 0xDA);
    // The search starts at the scan because header and table bytes could hold the same pair.
    // Inside the scan a data byte FF is followed by 00, so FF D1 there is a real marker.
    long rst1 = find_marker(jpeg, 0xD1, scan);
    ASSERT_GT(rst1, 0);
    core_run ok;
    ASSERT_EQ(run_core(jpeg, 0, ok, 16, 16), JPG_OK);

    // Where D1 is due, these stand for the previous marker again, the next one too early, and one
    // far out of turn.
    for (uint8_t wrong : {0xD0, 0xD2, 0xD7}) {
        std::vector<uint8_t> bad = jpeg;
        bad[rst1 + 1] = wrong;
        core_run run;
        EXPECT_EQ(run_core(bad, 0, run, 16, 16), JPG_CORRUPT) << std::hex << (int)wrong;
    }
}

/* --- damaged streams and the caller's buffer ------------------------------------------------------------ */

constexpr uint16_t kFill = 0xA5A5;

/** Decode through the registry into a buffer of exactly w x h words followed by a canary. */
int decode_with_canary(const std::vector<uint8_t> &jpeg, int w, int h, std::vector<uint16_t> &buf, bool &canary_ok)
{
    const size_t px = (size_t)w * h, canary = 64;
    buf.assign(px + canary, kFill);
    int r = pic_decode_image(PIC_DECODE_TYPE_JPEG, PIC_DECODE_FMT_RGB565, jpeg.data(), (u32)jpeg.size(), buf.data(),
                             (u32)(px * 2));
    canary_ok = std::all_of(buf.begin() + px, buf.end(), [](uint16_t v) { return v == kFill; });
    return r;
}

TEST(JpgDamage, TruncatedStreamsReturnCodesAndStayInTheBuffer)
{
    register_jpeg();
    encoding e = enc_with(2, 1);
    e.restart = 2;
    std::vector<uint8_t> jpeg = encode(make_image(45, 30, pattern::shapes, 7), e);
    long scan = find_marker(jpeg, 0xDA);
    // Every length is tried through the headers and the first bytes of the scan, then every fifth.
    // The last cut still drops at least three bytes, so the two-byte end marker is always gone.
    for (size_t cut = 2; cut + 2 < jpeg.size(); cut += (cut < (size_t)scan + 16 ? 1 : 5)) {
        std::vector<uint8_t> part(jpeg.begin(), jpeg.begin() + cut);
        std::vector<uint16_t> buf;
        bool canary_ok = false;
        int r = decode_with_canary(part, 45, 30, buf, canary_ok);
        EXPECT_TRUE(canary_ok) << "cut " << cut;
        // The scan header takes 14 bytes, so these cuts leave at most five bytes of picture data
        // and must fail. For longer ones only the canary is checked.
        if ((long)cut < scan + 20) {
            EXPECT_EQ(r, -4) << "cut " << cut;
        }
    }
}

// With 8 x 8 MCUs the picture has 64 rectangles, and about a third of the scan is kept. The core
// reports running out of input, and whatever was decoded up to that point stays in the buffer.
TEST(JpgDamage, StreamEndingInTheScanGivesInputCodeAndLeavesLaterMcusUntouched)
{
    std::vector<uint8_t> jpeg = encode(make_image(64, 64, pattern::noise, 8), enc_with(1, 1));
    long scan = find_marker(jpeg, 0xDA);
    std::vector<uint8_t> part(jpeg.begin(), jpeg.begin() + scan + (jpeg.size() - scan) / 3);
    core_run run;
    EXPECT_EQ(run_core(part, 0, run), JPG_INPUT);
    ASSERT_LT(run.rects.size(), 64u);

    std::vector<uint16_t> buf;
    bool canary_ok = false;
    register_jpeg();
    EXPECT_EQ(decode_with_canary(part, 64, 64, buf, canary_ok), -4);
    EXPECT_TRUE(canary_ok);
    /* The bottom MCU row was never reached. */
    EXPECT_TRUE(std::all_of(buf.begin() + 56 * 64, buf.begin() + 64 * 64, [](uint16_t v) { return v == kFill; }));
}

TEST(JpgDamage, CorruptScanDataNeverWritesOutsideTheBuffer)
{
    register_jpeg();
    std::vector<uint8_t> jpeg = encode(make_image(33, 40, pattern::gradient, 9), enc_with(2, 2));
    // Skips the scan header of a three-component picture: 2 marker bytes and 12 bytes of segment.
    long scan = find_marker(jpeg, 0xDA) + 14;
    // A fixed seed gives the same damage on every run, so a round number in a failure message is
    // enough to repeat it.
    std::mt19937 rng(9);
    for (int round = 0; round < 200; round++) {
        std::vector<uint8_t> bad = jpeg;
        for (int k = 0; k < 1 + round % 4; k++) {
            // The range stops two bytes short of the end, so the end marker is not touched.
            size_t at = scan + rng() % (bad.size() - scan - 2);
            bad[at] = (uint8_t)rng();
        }
        std::vector<uint16_t> buf;
        bool canary_ok = false;
        int r = decode_with_canary(bad, 33, 40, buf, canary_ok);
        // Damaged bits can still form valid codes, so success is allowed; the canary is what every
        // round must keep.
        EXPECT_TRUE(r == 0 || r == -4) << r;
        EXPECT_TRUE(canary_ok) << "round " << round;
    }
}

// FF C4 is neither a stuffed FF 00 nor a restart marker, so it cannot belong to the picture data
// and must end the decode with an error.
TEST(JpgDamage, MarkerInsideTheScanIsCorrupt)
{
    std::vector<uint8_t> jpeg = encode(make_image(32, 32, pattern::noise, 10), enc_with(1, 1));
    long scan = find_marker(jpeg, 0xDA) + 14;
    jpeg[scan + 20] = 0xFF;
    jpeg[scan + 21] = 0xC4;
    core_run run;
    EXPECT_EQ(run_core(jpeg, 0, run), JPG_CORRUPT);
}

// One byte too few gives -2 with the buffer untouched, and the exact size succeeds, which pins the
// limit from both sides.
TEST(JpgBuffer, StreamLargerThanTheBufferIsRefusedBeforeDecoding)
{
    register_jpeg();
    std::vector<uint8_t> jpeg = encode(make_image(20, 10, pattern::shapes, 11), enc_with(2, 2));
    std::vector<uint16_t> out(20 * 10, kFill);
    EXPECT_EQ(pic_decode_image(PIC_DECODE_TYPE_JPEG, PIC_DECODE_FMT_RGB565, jpeg.data(), (u32)jpeg.size(), out.data(),
                               20 * 10 * 2 - 1),
              -2);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](uint16_t v) { return v == kFill; }));
    EXPECT_EQ(pic_decode_image(PIC_DECODE_TYPE_JPEG, PIC_DECODE_FMT_RGB565, jpeg.data(), (u32)jpeg.size(), out.data(),
                               20 * 10 * 2),
              0);
}

// The same four bytes give -1 with the wrong format and -4 with RGB565. The difference shows that
// the format is checked before the data is looked at.
TEST(JpgBuffer, FormatOtherThanRgb565IsRefusedWithoutReadingTheData)
{
    register_jpeg();
    const uint8_t not_jpeg[4] = {1, 2, 3, 4};
    uint16_t out[4] = {kFill, kFill, kFill, kFill};
    EXPECT_EQ(pic_decode_image(PIC_DECODE_TYPE_JPEG, PIC_DECODE_FMT_32BIT, not_jpeg, 4, out, sizeof(out)), -1);
    EXPECT_EQ(pic_decode_image(PIC_DECODE_TYPE_JPEG, PIC_DECODE_FMT_RGB565, not_jpeg, 4, out, sizeof(out)), -4);
    pic_decode_info_t info{};
    EXPECT_EQ(pic_decode_get_info(PIC_DECODE_TYPE_JPEG, not_jpeg, 4, &info), -1);
    EXPECT_EQ(out[0], kFill);
}

/* Coefficients at the limits of the syntax (15-bit values, quantisation 255, a DC predictor running past
 * 16 bits) must decode without any signed overflow; the sanitizer build checks that. */
TEST(JpgArithmetic, ExtremeCoefficientsDecodeWithoutOverflow)
{
    // The low half of an AC symbol is the coefficient's bit length and the high half the zeros
    // before it, so these give 10-bit and 15-bit values with no zeros in between.
    for (uint8_t ac : {0x0A, 0x0F}) {
        std::vector<uint8_t> jpeg = craft_extreme(40, 40, ac, 255);
        for (int scale = 0; scale <= 3; scale++) {
            core_run run;
            EXPECT_EQ(run_core(jpeg, scale, run), JPG_OK) << (ac & 15) << " bits, scale " << scale;
            EXPECT_FALSE(run.outside);
        }
    }
}

// The AC coefficients have indices 1 to 63. Symbol 0xF1 advances 16 each time, to 16, 32, 48 and
// then 64, one past the end. Symbol 0x81 advances 9, so its seventh coefficient lands exactly on
// 63 and the block is valid.
TEST(JpgArithmetic, ZeroRunPastTheBlockIsCorrupt)
{
    core_run run;
    EXPECT_EQ(run_core(craft_extreme(16, 16, 0xF0, 1), 0, run), JPG_CORRUPT); /* runs of 16 zeros reach 64 */
    EXPECT_EQ(run_core(craft_extreme(16, 16, 0xF1, 1), 0, run), JPG_CORRUPT);
    EXPECT_EQ(run_core(craft_extreme(16, 16, 0x81, 1), 0, run), JPG_OK); /* runs of 8 end at 64 */
}

/* Decoders keep no state between calls: threads decoding different pictures at once get the results of
 * decoding them one at a time. */
TEST(JpgThreads, ConcurrentDecodesMatchSequentialOnes)
{
    register_jpeg();
    constexpr int kThreads = 4, kRounds = 25;
    std::vector<std::vector<uint8_t>> jpegs;
    std::vector<std::vector<uint16_t>> want;
    for (int t = 0; t < kThreads; t++) {
        // Widths 48 to 51 and alternating 4:2:2 and 4:2:0 make the streams differ, so state
        // leaking from one thread to another would show up as wrong words.
        jpegs.push_back(encode(make_image(48 + t, 40, pattern::shapes, (unsigned)t), enc_with(2, 1 + t % 2)));
        want.emplace_back((size_t)(48 + t) * 40);
        ASSERT_EQ(pic_decode_image(PIC_DECODE_TYPE_JPEG, PIC_DECODE_FMT_RGB565, jpegs[t].data(), (u32)jpegs[t].size(),
                                   want[t].data(), (u32)(want[t].size() * 2)),
                  0);
    }
    std::vector<int> mismatches(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++) {
        // t is captured by value because the loop goes on changing it. want and jpegs are complete
        // by now and are only read by the threads.
        threads.emplace_back([&, t] {
            std::vector<uint16_t> out(want[t].size());
            for (int i = 0; i < kRounds; i++) {
                int r = pic_decode_image(PIC_DECODE_TYPE_JPEG, PIC_DECODE_FMT_RGB565, jpegs[t].data(),
                                         (u32)jpegs[t].size(), out.data(), (u32)(out.size() * 2));
                // Each thread writes to its own element, so no lock is needed; the total is
                // checked after the joins, on the main thread.
                mismatches[t] += r != 0 || out != want[t];
            }
        });
    }
    for (std::thread &th : threads) {
        th.join();
    }
    EXPECT_EQ(mismatches, std::vector<int>(kThreads, 0));
}

/** Takes every block the pool can still give, down to the smallest, and gives them back at the end. */
class pool_drain {
  public:
    pool_drain()
    {
        for (u32 size = 1u << 24; size >= 8; size /= 2) {
            while (void *p = qel_malloc(size)) {
                blocks_.push_back(p);
            }
        }
    }
    ~pool_drain()
    {
        for (void *p : blocks_) {
            qel_free(p, __FILE__, __LINE__);
        }
    }

  private:
    std::vector<void *> blocks_;
};

// The inner scope matters: the drain has to be destroyed before the later decode, which needs the
// pool again. Exhaustion is reported as -2 by the size query and -3 by the decode, apart from the
// codes for bad data.
TEST(JpgPool, NoPoolForTheDecoderGivesItsOwnCodes)
{
    register_jpeg();
    std::vector<uint8_t> jpeg = encode(make_image(16, 8, pattern::noise, 12), enc_with(2, 1));
    std::vector<uint16_t> out(16 * 8, kFill);
    pic_decode_info_t info{};
    {
        pool_drain drain;
        EXPECT_EQ(pic_decode_get_info(PIC_DECODE_TYPE_JPEG, jpeg.data(), (u32)jpeg.size(), &info), -2);
        EXPECT_EQ(pic_decode_image(PIC_DECODE_TYPE_JPEG, PIC_DECODE_FMT_RGB565, jpeg.data(), (u32)jpeg.size(),
                                   out.data(), (u32)(out.size() * 2)),
                  -3);
        EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](uint16_t v) { return v == kFill; }));
    }
    /* The pool block of every call goes back: the same figures before and after a decode. */
    u32 before = qel_mem_get_remain_size();
    EXPECT_EQ(pic_decode_image(PIC_DECODE_TYPE_JPEG, PIC_DECODE_FMT_RGB565, jpeg.data(), (u32)jpeg.size(), out.data(),
                               (u32)(out.size() * 2)),
              0);
    // Only 20 bytes are offered, so the query fails partway through the headers; the figure
    // compared next therefore covers the error path as well as the successful decode.
    EXPECT_EQ(pic_decode_get_info(PIC_DECODE_TYPE_JPEG, jpeg.data(), 20, &info), -1);
    EXPECT_EQ(qel_mem_get_remain_size(), before);
}

} // namespace
