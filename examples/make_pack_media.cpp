// The demo's media page, made at build time: a generated tone, two small videos made by ffmpeg (one a
// package resource, one a file of the storage) and a frame animation with alpha.
#include "make_pack_media.h"

#include <cmath>
#include <cstdio>

#include "support/media_writer.h"
#include "support/pkg_writer_media.h"

namespace {

// The same size and length go to avi_clip, which makes the clips, and to pkgw::video, which
// describes them, so the two agree as long as both take these constants.
constexpr uint16_t kVideoW = 96, kVideoH = 64, kVideoSeconds = 1;
constexpr uint16_t kGifW = 64, kGifH = 64;

// Sound 2: a quarter of a second of a 880 Hz tone, a 16-bit mono WAV at 8000 Hz.
pkgw::audio tone2()
{
    constexpr uint32_t rate = 8000;
    // The size is in bytes: a quarter of a second is 2000 samples of two bytes each, so 4000
    // bytes, which is rate / 2.
    pkgw::bytes pcm(rate / 2);
    for (uint32_t i = 0; i < rate / 4; i++) {
        const auto s = (int16_t)(9000 * std::sin(2 * M_PI * 880.0 * i / rate));
        pcm[2 * i] = (uint8_t)s;
        // WAV samples are little-endian, so the low byte goes first. The cast to unsigned before
        // the shift keeps a negative sample's bits: -2 is 0xFFFE and gives FE, then FF.
        pcm[2 * i + 1] = (uint8_t)((uint16_t)s >> 8);
    }
    return {.id = 2, .type = 0, .data = mediaw::wav({.channels = 1, .rate = rate}, pcm)};
}

// Animation 1: a disc going round the frame, opaque inside and fading out at its rim; four frames.
pkgw::res disc()
{
    std::vector<pkgw::gif_frame> frames;
    const uint8_t colours[4][3] = {{255, 80, 0}, {255, 200, 0}, {0, 200, 120}, {40, 120, 255}};
    for (int k = 0; k < 4; k++) {
        // The first three frames have cont 1 and the last has 0, so the k < 3 test must follow the
        // loop's limit if the number of frames changes.
        pkgw::gif_frame f{.rgb = pkgw::rgb_fill(kGifW, kGifH, colours[k][0], colours[k][1], colours[k][2]),
                          .delay = 250,
                          .cont = (uint8_t)(k < 3 ? 1 : 0)};
        f.alpha.resize((size_t)kGifW * kGifH);
        // The centre steps a quarter turn per frame: (44, 32), (32, 44), (20, 32), (32, 20). With
        // the rim ending 20 pixels out, the disc just fits the 64-pixel frame.
        const double cx = 32 + 12 * std::cos(k * M_PI / 2), cy = 32 + 12 * std::sin(k * M_PI / 2);
        for (int y = 0; y < kGifH; y++) {
            for (int x = 0; x < kGifW; x++) {
                const double d = std::hypot(x - cx, y - cy);
                // Alpha falls in a straight line over the four pixels of the rim: 255 up to a
                // distance of 16, 127 at 18 and 0 from 20 on.
                f.alpha[(size_t)y * kGifW + x] = d < 16 ? 255 : d < 20 ? (uint8_t)(255 * (20 - d) / 4) : 0;
            }
        }
        frames.push_back(f);
    }
    return pkgw::gif(1, kGifW, kGifH, frames);
}

// A page is known by its first widget, which must have type 0 and its zero-terminated name at the
// start of attr. The pointer returned points into p.pages, so it holds only while that vector is
// not resized.
pkgw::page *page_named(pkgw::package &p, const std::string &name)
{
    for (pkgw::page &pg : p.pages) {
        if (!pg.widgets.empty() && pg.widgets[0].type == 0 &&
            std::string((const char *)pg.widgets[0].attr.data()) == name) {
            return &pg;
        }
    }
    return nullptr;
}

} // namespace

bool media_page_add(pkgw::package &p, const std::string &root)
{
    pkgw::page *pg = page_named(p, "media");
    if (pg == nullptr) {
        return true;
    }
    // Both clips are made before anything is added, so a failure of ffmpeg leaves the package and
    // the page as they were.
    const pkgw::bytes bars = mediaw::avi_clip(kVideoW, kVideoH, 5, kVideoSeconds, "testsrc2", 660);
    const pkgw::bytes rings = mediaw::avi_clip(kVideoW, kVideoH, 5, kVideoSeconds, "smptebars", 330);
    if (bars.empty() || rings.empty()) {
        fprintf(stderr, "the demo videos cannot be made (ffmpeg)\n");
        return false;
    }
    p.sounds.push_back(tone2());
    p.videos.push_back(pkgw::video(1, kVideoW, kVideoH, kVideoSeconds, bars));
    p.gifs.push_back(disc());
    // This resource is never added to the package; only its data is used, as the content of the
    // file in the storage.
    const pkgw::res file = pkgw::video(0, kVideoW, kVideoH, kVideoSeconds, rings);
    if (!mediaw::put_file(root + "/SD", "QEL_HMI/VIDEO/bars.avi", file.data)) {
        fprintf(stderr, "%s/SD/QEL_HMI/VIDEO/bars.avi: cannot be written\n", root.c_str());
        return false;
    }
    // Ids go on from the widgets already on the page and equal each widget's position there, so
    // the four below must stay in this order: with one widget present they get 1, 2, 3 and 4.
    const uint8_t next = (uint8_t)pg->widgets.size();
    // num 2 is the id that tone2() gives its sound. The end code starts the widget named "clip"
    // below, so the two names must stay in step.
    pg->widgets.push_back(pkgw::audio_record(
        {.name = "tone", .id = next, .end_code = "prints(\"tone ended\"); clip.play = 1;", .num = 2, .play = 1}));
    pg->widgets.push_back(pkgw::video_record({.name = "clip",
                                              .id = (uint8_t)(next + 1),
                                              .x = 24,
                                              .y = 40,
                                              .end_code = "prints(\"clip ended\");",
                                              .num = 1,
                                              .loop = 1}));
    pg->widgets.push_back(pkgw::video_record({.name = "file",
                                              .id = (uint8_t)(next + 2),
                                              .x = 24,
                                              .y = 140,
                                              .click_code = "clip.play = 0; file.play = 1;",
                                              .from = 1,
                                              .path = "bars.avi",
                                              .path_size = 16}));
    pg->widgets.push_back(pkgw::gif_record({.name = "disc",
                                            .id = (uint8_t)(next + 3),
                                            .x = 300,
                                            .y = 60,
                                            .click_code = "disc.speed = disc.speed * 2;",
                                            .num = 1,
                                            .play = 1,
                                            .loop = 1}));
    return true;
}
