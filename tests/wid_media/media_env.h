/**
 * @file media_env.h
 * Sound and video interface tables that record every call (with the source's bytes) and answer with
 * states and times the test sets; the end function and its argument last registered are kept, so a test
 * can end a file. Page display with these tables in place of the player service.
 */
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "components/utilities/qel_fs.h"
#include "hmi/port/pc/pc_drv_fs.h"
#include "soc/pc/driver/src/drv_pc_fs.h"
#include "support/media_avi.h"
#include "support/media_writer.h"

#include "hmi/port/hmi_audio.h"
#include "hmi/port/hmi_video.h"
#include "support/pkg_writer_media.h"
#include "wid_value/wid_value_env.h"

namespace mediatest {

// Two shared records, audio_fake and video_fake, take the place of a player: the interface tables
// write calls, volume and end registration into them and answer queries from them. State, times
// and the loop flag are only read by the tables, so a test sets them itself, and a play or loop
// call changes none of them. MediaEnv::SetUp() empties both records, registers the tables and
// mounts a new temporary directory as drive 0. Tests then add files with put(), show a package
// with build_with() and use end() to act as a player that has finished.
struct fake_media {
    std::vector<std::string> calls;
    u8 state = 0;
    u32 total = 0;
    u32 cur = 0;
    u8 loop = 0;
    u8 volume = 0;
    hmi_media_end_cb_t end_cb = nullptr;
    void *end_arg = nullptr;
    void end() const
    {
        if (end_cb != nullptr) {
            end_cb(end_arg);
        }
    }
};
// Inline variables are one object for the whole program, so the tables and every test source that
// includes this header use the same record.
inline fake_media audio_fake;
inline fake_media video_fake;

// No source gives "-", a text gives itself, and an id record gives its number from bytes 2 and 3,
// low byte first: 3, 0 reads "#3" and 7, 1 reads "#263". The casts to u8 keep a byte above 127
// from turning negative where char is signed.
inline std::string src_text(const hmi_media_src_t *src)
{
    if (src == nullptr) {
        return "-";
    }
    if (hmi_media_src_is_id(src)) {
        return "#" + std::to_string((unsigned)(u8)src[2] | (unsigned)(u8)src[3] << 8);
    }
    return src;
}

// Makes entries such as "play(#3)" or, with an argument, "seek(#3,5)". Tests compare these texts
// exactly, so a change of format here breaks them.
inline void rec(fake_media &f, const std::string &op, const hmi_media_src_t *src, const std::string &arg = "")
{
    f.calls.push_back(op + "(" + src_text(src) + (arg.empty() ? "" : "," + arg) + ")");
}

// The entries are matched by position and must keep the order of hmi_audio_ops_t. Neighbours with
// the same signature, such as total and current time, would change places without a compile error.
// rec() returns nothing, so the comma expression supplies the 0 result.
inline const hmi_audio_ops_t audio_ops = {
    [](const hmi_media_src_t *s) { return rec(audio_fake, "play", s), 0; },
    [](const hmi_media_src_t *s) { return rec(audio_fake, "stop", s), 0; },
    [](const hmi_media_src_t *s) { return rec(audio_fake, "pause", s), 0; },
    [](hmi_media_end_cb_t cb, void *arg) {
        audio_fake.end_cb = cb;
        audio_fake.end_arg = arg;
    },
    [](u8 v) { audio_fake.volume = v; },
    [](const hmi_media_src_t *s, u8 on) { rec(audio_fake, "loop", s, std::to_string(on)); },
    [](const hmi_media_src_t *s, u32 sec) { return rec(audio_fake, "seek", s, std::to_string(sec)), 0; },
    []() { return audio_fake.volume; },
    []() { return audio_fake.loop; },
    [](const hmi_media_src_t *) { return audio_fake.state; },
    [](const hmi_media_src_t *) { return audio_fake.total; },
    [](const hmi_media_src_t *) { return audio_fake.cur; },
};

inline const hmi_video_ops_t video_ops = {
    [](i16 x, i16 y, u16 w, u16 h, const hmi_media_src_t *s) {
        // The rectangle follows the source in the entry: "play(#3,12,8,64,32)".
        rec(video_fake, "play", s,
            std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) + "," + std::to_string(h));
        return 0;
    },
    [](const hmi_media_src_t *s) { return rec(video_fake, "stop", s), 0; },
    [](const hmi_media_src_t *s) { return rec(video_fake, "pause", s), 0; },
    [](hmi_media_end_cb_t cb, void *arg) {
        video_fake.end_cb = cb;
        video_fake.end_arg = arg;
    },
    [](int x, int y, u16 w, u16 h) {
        // The window call has no source, so its entry is put together here and not by rec().
        video_fake.calls.push_back("area(" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) +
                                   "," + std::to_string(h) + ")");
    },
    [](const hmi_media_src_t *s, u8 on) { rec(video_fake, "loop", s, std::to_string(on)); },
    [](const hmi_media_src_t *s, u32 sec) { return rec(video_fake, "seek", s, std::to_string(sec)), 0; },
    [](u8 v) { video_fake.volume = v; },
    []() { return video_fake.volume; },
    []() { return video_fake.loop; },
    [](const hmi_media_src_t *) { return video_fake.state; },
    [](const hmi_media_src_t *) { return video_fake.total; },
    [](const hmi_media_src_t *) { return video_fake.cur; },
};

/** Page display on a package in memory with the recording tables registered. */
class MediaEnv : public valuetest::ValueEnv {
  protected:
    void SetUp() override
    {
        ValueEnv::SetUp();
        // Emptied before each test, so an end function registered for an object of an earlier test
        // cannot be called again.
        audio_fake = fake_media{};
        video_fake = fake_media{};
        hmi_audio_register(&audio_ops);
        hmi_video_register(&video_ops);
        // mkdtemp() writes the final name into this buffer, which therefore has to be a writable
        // array.
        char tmpl[] = "/tmp/hmisim_media_XXXXXX";
        // A failed ASSERT leaves only this function. A derived SetUp() goes on unless it checks
        // HasFatalFailure().
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        host_ = tmpl;
        ASSERT_EQ(drv_pc_fs_init(&fs_drv_), 0);
        ASSERT_EQ(qel_fs_mount(0, host_.c_str()), 0);
        ASSERT_EQ(pc_drv_fs_init(), 0);
    }
    void TearDown() override
    {
        // The base goes down while drive 0 is still mounted, and the directory is removed only
        // after the unmount.
        ValueEnv::TearDown();
        qel_fs_unmount(0);
        std::filesystem::remove_all(host_);
    }
    // A file below the storage root ("QEL_HMI/AUDIO/x.wav").
    void put(const std::string &rel, const pkgw::bytes &data)
    {
        ASSERT_TRUE(mediaw::put_file(host_, rel, data));
    }
    // Page 0 with the widgets, with these resources.
    void build_with(pkgw::package p, std::vector<pkgw::widget> widgets)
    {
        // p is the function's own copy, so the added page does not show up in the caller's
        // package.
        p.pages.push_back(page_of(page_rec("page0"), widgets));
        ASSERT_EQ(load(p), 0);
        show(0);
    }
    std::string host_;
    // A member, so that the address given to drv_pc_fs_init() stays valid until the drive has been
    // unmounted.
    qel_fs_drv_t fs_drv_{};
};

} // namespace mediatest
