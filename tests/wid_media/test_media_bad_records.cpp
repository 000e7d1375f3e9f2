// Bad records cannot crash the media widget types: every byte after the base name of each record takes
// the values 0x00, 0x7F, 0x80 and 0xFF in turn (sources of either kind, paths and code at offsets outside
// the page section, sizes and speeds out of range), on pages that are shown, drawn, touched, read and
// written through the finder and left again.
#include <cstdio>
#include <cstdlib>

#include "media_env.h"

namespace {

// Gives the sound record for type 10, the video record for 11 and the animation record for any
// other value, each set to play at the build and each carrying a piece of code. The sweep takes a
// fresh record for each changed byte, so no record holds two changes.
pkgw::widget sound(uint8_t type, uint8_t id)
{
    switch (type) {
        case 10:
            return pkgw::audio_record(
                {.id = id, .end_code = "a0.loop=1;", .from = 1, .path = "a.wav", .path_size = 8, .play = 1});
        case 11:
            return pkgw::video_record({.id = id,
                                       .x = 4,
                                       .y = 4,
                                       .w = 32,
                                       .h = 16,
                                       .click_code = "v0.play=2;",
                                       .num = 2,
                                       .play = 1,
                                       .loop = 1,
                                       .time = 1});
        default:
            return pkgw::gif_record({.id = id,
                                     .x = 2,
                                     .y = 2,
                                     .w = 16,
                                     .h = 8,
                                     .load_type = 1,
                                     .end_code = "g0.num=3;",
                                     .num = 1,
                                     .play = 1,
                                     .loop = 1,
                                     .speed = 400});
    }
}

// Supplies the media that the records and scripts name: video 2 in the 32 x 16 of the video
// record, sound 1 for the script's a0.num=1, and animations 1 and 3.
pkgw::package media_package(pkgw::package p)
{
    aviw::movie m;
    m.w = 32;
    m.h = 16;
    m.frames = 1;
    p.videos = {pkgw::video(2, 32, 16, 3, aviw::avi(m))};
    p.sounds = {pkgw::sound(1, pkgw::bytes(40, 7), 2)};
    pkgw::gif_frame f{.rgb = pkgw::rgb_fill(16, 8, 0, 0, 255), .delay = 20};
    pkgw::gif_frame a = f;
    // Animation 3 has an alpha value for each pixel and animation 1 has none, so the end code
    // g0.num=3 moves a widget from one kind to the other.
    a.alpha.assign(16 * 8, 90);
    p.gifs = {pkgw::gif(1, 16, 8, {f, f}), pkgw::gif(3, 16, 8, {a, a})};
    return p;
}

// The parameter is the widget type and the offset at which the sweep ends, itself excluded.
class MediaBadRecords : public mediatest::MediaEnv, public ::testing::WithParamInterface<std::pair<uint8_t, size_t>> {};

TEST_P(MediaBadRecords, NoByteOfARecordCrashesTheBuildPlaybackOrScripts)
{
    const uint8_t type = GetParam().first;
    const size_t size = GetParam().second;
    const uint8_t values[] = {0x00, 0x7F, 0x80, 0xFF};
    put("QEL_HMI/AUDIO/a.wav", pkgw::bytes(30, 1));
    pkgw::package p = media_package(package());
    std::vector<pkgw::widget> widgets;
    // Each offset yields four records, so type 10 gives (40 - 19) * 4 = 84 of them: two pages of
    // 40, and a last one of 4 that is pushed after the loop.
    for (size_t at = 19; at < size; at++) {
        for (uint8_t v : values) {
            // Ids run from 1 to 40 and start again on the next page, because the list is emptied
            // when a page is full.
            pkgw::widget w = sound(type, (uint8_t)(widgets.size() + 1));
            // at() throws when the parameter's size goes beyond the record, so a wrong size fails
            // the test instead of writing past the end.
            w.attr.at(at) = v;
            // A text reference patched over the changed byte would undo it.
            std::erase_if(w.texts, [&](const pkgw::text_ref &t) { return at >= t.at && at < t.at + 6; });
            widgets.push_back(w);
            if (widgets.size() == 40) {
                p.pages.push_back(page_of(page_rec("page" + std::to_string(p.pages.size())), widgets));
                widgets.clear();
            }
        }
    }
    if (!widgets.empty()) {
        p.pages.push_back(page_of(page_rec("page" + std::to_string(p.pages.size())), widgets));
    }
    ASSERT_EQ(load(p), 0);
    const char *lines[] = {"a0.play=1;a0.num=1;a0.path=\"b\";a0.time=a0.atime;",
                           "v0.play=1;v0.x=-5;v0.num=2;v0.time=v0.size;", "g0.play=1;g0.num=1;g0.speed=g0.w;"};
    for (u16 id = 0; id < p.pages.size(); id++) {
        SCOPED_TRACE(id);
        show(id);
        ASSERT_EQ(hmi_page_get_shown(), id);
        // Sound reports playing (1) and video paused (2), so the reads in the script lines meet
        // states other than stopped.
        mediatest::audio_fake.state = 1;
        mediatest::video_fake.state = 2;
        frame();
        run(100);
        // The fake players report the end of their source, which for a sound runs its end code.
        mediatest::audio_fake.end();
        mediatest::video_fake.end();
        // The interpreter takes a writable buffer, so the literal is copied first. Its result goes
        // unchecked, since a changed record may make a line fail and only survival counts here.
        std::string line = std::string(lines[type == 10 ? 0 : type == 11 ? 1 : 2]) + "\r\n";
        c_parser_run_cmd(line.data());
        // The point lies inside the 32 x 16 video at (4, 4), but just below the 16 x 8 animation
        // at (2, 2), whose last row is 9.
        click(10, 10);
        frame();
    }
}

INSTANTIATE_TEST_SUITE_P(Types, MediaBadRecords,
                         ::testing::Values(std::make_pair(uint8_t{10}, size_t{40}),
                                           std::make_pair(uint8_t{11}, size_t{60}),
                                           std::make_pair(uint8_t{35}, size_t{55})),
                         [](const auto &info) { return "type" + std::to_string(info.param.first); });

/* Not a check: writes the fuzz seed of fuzz_page with a page of the three media types into $PAGE_SEEDS
 * (run with --gtest_also_run_disabled_tests). */
TEST(MediaSeeds, DISABLED_WriteFuzzSeeds)
{
    const char *dir = std::getenv("PAGE_SEEDS");
    ASSERT_NE(dir, nullptr);
    pkgw::package p = pkgw::minimal();
    p.width = 64;
    p.height = 48;
    p = media_package(p);
    p.pages.clear();
    pkgw::page pg{.widgets = {pkgw::page_record({.w = 64, .h = 48})}};
    for (uint8_t type : {10, 11, 35}) {
        // The page record is entry 0, so these ids are 1, 2 and 3, and the two records below go on
        // with 4 and 5.
        pg.widgets.push_back(sound(type, (uint8_t)pg.widgets.size()));
    }
    pg.widgets.push_back(pkgw::audio_record({.name = "a1", .id = 4, .from = 1, .path = "../../x\xFF", .play = 1}));
    pg.widgets.push_back(pkgw::video_record({.name = "v1", .id = 5, .from = 1, .path = "\xFF", .play = 1}));
    p.pages.push_back(pg);
    pkgw::bytes f = p.build();
    std::string path = std::string(dir) + "/media_widgets";
    FILE *out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(f.data(), 1, f.size(), out);
    std::fclose(out);
}

} // namespace
