// Decoding 800 x 480 JPEG pictures of each sampling to RGB565: the system's decoder against
// libjpeg-turbo's (libjpeg API, JCS_RGB565 with ordered dither), timed side by side in one run.
// The counter "ratio" is our time over libjpeg-turbo's.
#include <benchmark/benchmark.h>

#include "components/utilities/pic_decode/jpg/qel_jpg_decode.h"
#include "components/utilities/pic_decode/pic_decode.h"
#include "tests/pic_decode/jpg_oracle.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <vector>

namespace {

constexpr int kW = 800, kH = 480;

/** A screen-like picture: gradients, a disc, bars and some texture. */
std::vector<uint8_t> make_picture()
{
    std::vector<uint8_t> rgb((size_t)kW * kH * 3);
    for (int y = 0; y < kH; y++) {
        for (int x = 0; x < kW; x++) {
            uint8_t *p = &rgb[((size_t)y * kW + x) * 3];
            // Radius 150 around (500, 240), so the disc lies wholly inside the picture: x 351 to
            // 649, y 91 to 389.
            bool disc = (x - 500) * (x - 500) + (y - 240) * (y - 240) < 150 * 150;
            // Cells of 40 x 30 pixels, one in four set along diagonals: (80, 60) gives 2 + 2 = 4
            // and is a bar, (40, 0) gives 1 and is not.
            bool bar = (x / 40 + y / 30) % 4 == 0;
            p[0] = disc ? 230 : (uint8_t)(x * 255 / kW);
            p[1] = bar ? 40 : (uint8_t)(y * 255 / kH);
            // The waves give 38 to 218 and the texture adds 0 to 15, so the sum stays within a
            // byte and the cast never wraps.
            p[2] = (uint8_t)(128 + 90 * std::sin(x * 0.03) * std::cos(y * 0.05) + ((x * 7 + y * 13) & 15));
        }
    }
    return rgb;
}

std::vector<uint8_t> encode(const std::vector<uint8_t> &rgb, int hs, int vs)
{
    jpg_oracle::image img;
    img.w = kW;
    img.h = kH;
    img.rgb = rgb;
    jpg_oracle::encoding e;
    e.h_samp = hs;
    e.v_samp = vs;
    e.quality = 85;
    return jpg_oracle::encode(img, e);
}

// Expects a picture kW pixels wide and room for all its rows in out, since each row is written
// straight to its place there.
void decode_libjpeg(const std::vector<uint8_t> &jpeg, std::vector<uint16_t> &out)
{
    jpeg_decompress_struct d;
    jpeg_error_mgr err;
    // The standard error manager ends the process on a fatal error, so there is no failure to
    // return.
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, jpeg.data(), jpeg.size());
    jpeg_read_header(&d, TRUE);
    // Output settings belong between these two calls: reading the header resets them to defaults,
    // and starting the decompression fixes them.
    d.out_color_space = JCS_RGB565;
    d.dither_mode = JDITHER_ORDERED;
    jpeg_start_decompress(&d);
    while (d.output_scanline < d.output_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(&out[(size_t)d.output_scanline * kW]);
        jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
}

void BM_jpg_decode_800x480(benchmark::State &state)
{
    // Built once and shared by all three sampling runs, so they differ only in how the same pixels
    // are encoded.
    static const std::vector<uint8_t> rgb = make_picture();
    const int hs = (int)state.range(0), vs = (int)state.range(1);
    const std::vector<uint8_t> jpeg = encode(rgb, hs, vs);
    qel_jpg_decode_register();
    std::vector<uint16_t> ours((size_t)kW * kH), theirs((size_t)kW * kH);
    using clock = std::chrono::steady_clock;
    clock::duration t_ours{}, t_theirs{};
    for (auto _ : state) {
        auto t0 = clock::now();
        // Both sizes are in bytes; the output is 800 * 480 * 2 = 768000.
        int r = pic_decode_image(PIC_DECODE_TYPE_JPEG, PIC_DECODE_FMT_RGB565, jpeg.data(), (u32)jpeg.size(),
                                 ours.data(), (u32)(ours.size() * 2));
        auto t1 = clock::now();
        decode_libjpeg(jpeg, theirs);
        auto t2 = clock::now();
        // Checked after both decoders have been timed, so the check costs neither of them, and a
        // failed pass is left out of the sums.
        if (r != 0) {
            state.SkipWithError("decode failed");
            break;
        }
        t_ours += t1 - t0;
        t_theirs += t2 - t1;
        benchmark::DoNotOptimize(ours.data());
        benchmark::DoNotOptimize(theirs.data());
    }
    double n = (double)state.iterations();
    double ms_ours = std::chrono::duration<double, std::milli>(t_ours).count() / n;
    double ms_theirs = std::chrono::duration<double, std::milli>(t_theirs).count() / n;
    state.counters["ours_ms"] = ms_ours;
    state.counters["libjpeg_ms"] = ms_theirs;
    state.counters["ratio"] = ms_ours / ms_theirs;
    // The arguments are the horizontal and vertical sampling factors: 1,1 is 4:4:4, 2,1 is 4:2:2
    // and 2,2 is 4:2:0.
    state.SetLabel(hs == 1 ? "4:4:4" : vs == 1 ? "4:2:2" : "4:2:0");
}

BENCHMARK(BM_jpg_decode_800x480)->Args({1, 1})->Args({2, 1})->Args({2, 2})->Unit(benchmark::kMillisecond);

} // namespace
