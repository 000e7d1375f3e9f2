// The media-player service: requests, the play-then-seek protocol, stops, end notices, getters.
#include <future>
#include <thread>

#include "log/elog.h"
#include "player/player_fixture.h"
#include "support/log_lines.h"

// Drives the player service from the test thread and judges it mainly by what reaches the
// recording output. The service's task carries the requests out later, so the tests wait with
// eventually() for a sign of it, such as a refused buffer, an end notice or a log line, before
// they go on. A busy output refuses buffers, which holds a sound at its start while further
// requests are made. A play pumps nothing until its seek has come.
TEST_F(Player, APlayedFileIsPumpedOnlyAfterItsSeek)
{
    ASSERT_EQ(hmi_player_play(HMI_PLAYER_AUDIO, "a.wav"), 0);
    ASSERT_TRUE(eventually([] { return out_->is_open(); }));
    EXPECT_EQ(hmi_player_get_state(HMI_PLAYER_AUDIO, "a.wav"), 1);
    EXPECT_TRUE(out_->written().empty()) << "pumped before the seek";
    hmi_player_set_end_cb(HMI_PLAYER_AUDIO, count_end, nullptr);
    hmi_player_seek(HMI_PLAYER_AUDIO, nullptr, 0);
    ASSERT_TRUE(eventually([] { return ends_.load() == 1; }));
    EXPECT_EQ(out_->written(), samples(wav_a_));
    EXPECT_TRUE(eventually([] { return hmi_player_get_state(HMI_PLAYER_AUDIO, nullptr) == 0; }));
}

TEST_F(Player, PlayStopSeekPlaySeekPlaysTheSecondFile)
{
    hmi_player_play(HMI_PLAYER_AUDIO, "a.wav");
    hmi_player_stop(HMI_PLAYER_AUDIO, nullptr);
    // This seek comes after the stop and belongs to no play: it must neither start a.wav nor stand
    // in for the seek of b.wav.
    hmi_player_seek(HMI_PLAYER_AUDIO, nullptr, 0);
    hmi_player_play(HMI_PLAYER_AUDIO, "b.wav");
    hmi_player_set_end_cb(HMI_PLAYER_AUDIO, count_end, nullptr);
    hmi_player_seek(HMI_PLAYER_AUDIO, nullptr, 0);
    ASSERT_TRUE(eventually([] { return ends_.load() == 1; }));
    EXPECT_EQ(out_->written(), samples(wav_b_));
}

TEST_F(Player, ResumeThenStopStops)
{
    out_->set_busy(true);
    ASSERT_EQ(play("a.wav"), 0);
    // A refused buffer shows that the task is pumping; since the output takes none, the file
    // cannot end before the pause.
    ASSERT_TRUE(eventually([] { return out_->refused() > 0; }));
    hmi_player_pause(HMI_PLAYER_AUDIO, nullptr);
    ASSERT_TRUE(eventually([] { return hmi_player_get_state(HMI_PLAYER_AUDIO, nullptr) == 2; }));
    // The paused source again: a resume, which takes nothing but a seek with it.
    ASSERT_EQ(hmi_player_play(HMI_PLAYER_AUDIO, "a.wav"), 0);
    hmi_player_stop(HMI_PLAYER_AUDIO, nullptr);
    hmi_player_wait_idle();
    EXPECT_EQ(hmi_player_get_state(HMI_PLAYER_AUDIO, nullptr), 0);
    EXPECT_FALSE(out_->is_open());
}

TEST_F(Player, ThePausedSourceResumesWhereItStoodAndItsSeekIsSwallowed)
{
    const pkgw::bytes all = samples(wav_a_);
    out_->set_busy(true);
    ASSERT_EQ(play("a.wav"), 0);
    ASSERT_TRUE(eventually([] { return out_->refused() > 0; }));
    hmi_player_pause(HMI_PLAYER_AUDIO, nullptr);
    ASSERT_TRUE(eventually([] { return hmi_player_get_state(HMI_PLAYER_AUDIO, nullptr) == 2; }));
    // The source is the paused one, so this play resumes it, and the seek to 0 that the helper
    // adds must be dropped.
    ASSERT_EQ(play("a.wav", 0), 0);
    hmi_player_set_end_cb(HMI_PLAYER_AUDIO, count_end, nullptr);
    // Released only after the callback is set. The buffer refused before the pause must still come
    // out, exactly once, for the record to equal the whole file.
    out_->set_busy(false);
    ASSERT_TRUE(eventually([] { return ends_.load() == 1; }));
    // Nothing played twice: the seek to 0 after the resume did not move the position.
    EXPECT_EQ(out_->written(), all);
}

TEST_F(Player, AResumeOrASeekWhileStoppedPlaysNothing)
{
    ASSERT_EQ(hmi_player_play(HMI_PLAYER_AUDIO, nullptr), 0);
    hmi_player_seek(HMI_PLAYER_AUDIO, nullptr, 0);
    hmi_player_seek(HMI_PLAYER_AUDIO, nullptr, 0);
    stop_and_wait();
    EXPECT_EQ(out_->opens(), out_->closes());
    EXPECT_TRUE(out_->written().empty());
    // The next play still waits for its own seek and then plays.
    hmi_player_set_end_cb(HMI_PLAYER_AUDIO, count_end, nullptr);
    ASSERT_EQ(play("b.wav"), 0);
    hmi_player_set_end_cb(HMI_PLAYER_AUDIO, count_end, nullptr);
    ASSERT_TRUE(eventually([] { return ends_.load() == 1; }));
    EXPECT_EQ(out_->written(), samples(wav_b_));
}

// The task reads the end callback only under the global lock; the test holds that lock while the file
// ends and stops the request meanwhile, as a widget deleted after its stop would.
TEST_F(Player, AStoppedRequestsEndCallbackNeverRuns)
{
    ASSERT_EQ(hmi_os_thread_lock(), 0);
    out_->set_busy(true);
    // A starting value: only a count above it shows that this file, and not an earlier one, was
    // reported as drained.
    const int drained = out_->drained_answers();
    ASSERT_EQ(hmi_player_play(HMI_PLAYER_AUDIO, "b.wav"), 0);
    hmi_player_set_end_cb(HMI_PLAYER_AUDIO, count_end, nullptr);
    hmi_player_seek(HMI_PLAYER_AUDIO, nullptr, 0);
    ASSERT_TRUE(eventually([] { return out_->refused() > 0; }));
    out_->set_busy(false);
    ASSERT_TRUE(eventually([&] { return out_->drained_answers() > drained; }));
    // The file has ended by now, but the notice still needs the lock; the stop must withdraw the
    // callback before the unlock lets the task go on.
    hmi_player_stop(HMI_PLAYER_AUDIO, nullptr);
    hmi_os_thread_unlock();
    hmi_player_wait_idle();
    EXPECT_EQ(ends_.load(), 0);
}

TEST_F(Player, ALoopingSoundNotifiesEveryEndAndKeepsPlaying)
{
    ASSERT_EQ(play("b.wav"), 0);
    hmi_player_set_loop(HMI_PLAYER_AUDIO, "b.wav", 1);
    EXPECT_EQ(hmi_player_get_loop(), 1);
    hmi_player_set_end_cb(HMI_PLAYER_AUDIO, count_end, nullptr);
    ASSERT_TRUE(eventually([] { return ends_.load() >= 3; }));
    EXPECT_EQ(hmi_player_get_state(HMI_PLAYER_AUDIO, "b.wav"), 1);
    hmi_player_set_loop(HMI_PLAYER_AUDIO, "a.wav", 0);
    EXPECT_EQ(hmi_player_get_loop(), 1) << "another source does not change the loop";
}

TEST_F(Player, RequestsForAnotherSourceDoNothing)
{
    // A busy output keeps a.wav playing throughout, so state 1 further down proves that the
    // requests for b.wav left it alone.
    out_->set_busy(true);
    ASSERT_EQ(play("a.wav"), 0);
    ASSERT_TRUE(eventually([] { return hmi_player_get_state(HMI_PLAYER_AUDIO, "a.wav") == 1; }));
    EXPECT_EQ(hmi_player_get_state(HMI_PLAYER_AUDIO, "b.wav"), 0);
    EXPECT_EQ(hmi_player_get_state(HMI_PLAYER_VIDEO, nullptr), 0);
    // Resource 1 holds the same samples as a.wav, yet it is another source: what counts is the
    // name or id, not the content.
    EXPECT_EQ(hmi_player_get_state(HMI_PLAYER_AUDIO, res_src(1).get()), 0);
    EXPECT_EQ(hmi_player_stop(HMI_PLAYER_AUDIO, "b.wav"), 0);
    EXPECT_EQ(hmi_player_pause(HMI_PLAYER_AUDIO, "b.wav"), 0);
    EXPECT_EQ(hmi_player_seek(HMI_PLAYER_AUDIO, "b.wav", 1), 0);
    EXPECT_EQ(hmi_player_get_total_time(HMI_PLAYER_AUDIO, "b.wav"), 0u);
    EXPECT_EQ(hmi_player_get_cur_time(HMI_PLAYER_AUDIO, "b.wav"), 0u);
    EXPECT_EQ(hmi_player_get_state(HMI_PLAYER_AUDIO, "a.wav"), 1);
    hmi_player_stop(HMI_PLAYER_AUDIO, "a.wav");
    hmi_player_wait_idle();
    EXPECT_EQ(hmi_player_get_state(HMI_PLAYER_AUDIO, nullptr), 0);
    EXPECT_EQ(hmi_player_get_cur_time(HMI_PLAYER_AUDIO, "a.wav"), 0u);
}

TEST_F(Player, VolumeIsClampedAndShared)
{
    hmi_player_set_volume(150);
    EXPECT_EQ(hmi_player_get_volume(), 100);
    EXPECT_EQ(out_->volume(), 100);
    hmi_audio_set_volume(30);
    // Set through the audio interface and read through the video one: both share a single volume.
    EXPECT_EQ(hmi_video_get_volume(), 30);
}

TEST_F(Player, PublishedTimes)
{
    // A WAV of 10 s at 1000 bytes a second, read 1024 bytes at a time. The output refuses the first
    // buffer after the seek to 5 s: the position stays at 5000 + 1024, (10 + 0.5) x 6024 / 10000.
    const pkgw::bytes w = mediaw::wav({.channels = 1, .rate = 500, .bits = 16}, mediaw::pcm_ramp(10000));
    ASSERT_TRUE(mediaw::put_file(root_, "QEL_HMI/AUDIO/t.wav", w));
    out_->set_busy(true);
    ASSERT_EQ(play("t.wav", 5), 0);
    // 500 samples a second of 2 bytes make 1000 bytes a second, so 10000 bytes last 10 s. 10.5 x
    // 6024 / 10000 is 6.3, cut to 6.
    ASSERT_TRUE(eventually([] { return hmi_player_get_cur_time(HMI_PLAYER_AUDIO, "t.wav") == 6; }));
    EXPECT_EQ(hmi_player_get_total_time(HMI_PLAYER_AUDIO, "t.wav"), 10u);
    EXPECT_EQ(hmi_audio_get_total_time(nullptr), 10u);
    EXPECT_EQ(hmi_audio_get_cur_time("t.wav"), 6u);
}

TEST_F(Player, FailedStartsCallTheHookAndLogTheSource)
{
    // Static because the error hook takes no user pointer and its lambda captures nothing; the
    // reset below serves repeated runs.
    static std::atomic<int> hooks{0};
    hooks = 0;
    hmi_player_set_err_cb([] { hooks++; });
    log_lines::capture log;
    show_func_and_line();
    hmi_player_set_end_cb(HMI_PLAYER_AUDIO, count_end, nullptr);
    // Play returns 0 for a missing file, too: the task fails later and reports it through the
    // hook. Waiting for each count before the next play ties one hook call to one start.
    ASSERT_EQ(play("none.wav"), 0);
    ASSERT_TRUE(eventually([] { return hooks.load() == 1; }));
    ASSERT_EQ(play(res_src(99).get()), 0);
    ASSERT_TRUE(eventually([] { return hooks.load() == 2; }));
    // The file layer refuses names that leave the storage root.
    ASSERT_EQ(play("../../x.wav"), 0);
    // The fixture puts an x.wav where this path leads, so the failure comes from the refused name
    // and not from a missing file.
    ASSERT_TRUE(eventually([] { return hooks.load() == 3; }));
    stop_and_wait();
    EXPECT_EQ(ends_.load(), 0);
    const std::string t = log.copy();
    // The expected lines carry the service's function names and line numbers, so they must follow
    // when code there moves. A path fails with -1, the unknown id with -2.
    EXPECT_NE(t.find(line('I', "_audio_play", 209, "aplayer error path :(/QEL_HMI/AUDIO/none.wav): -1")),
              std::string::npos)
        << t;
    EXPECT_NE(t.find(line('I', "_audio_play", 211, "aplayer error id :(99): -2")), std::string::npos) << t;
    EXPECT_NE(t.find(line('I', "_audio_play", 209, "aplayer error path :(/QEL_HMI/AUDIO/../../x.wav): -1")),
              std::string::npos)
        << t;
}

TEST_F(Player, TheServicesLogLines)
{
    log_lines::capture log;
    show_func_and_line();
    const std::string id_start = line('I', "_hmi_task_player", 657, "player file id   : 1");
    const std::string audio_end = line('D', "_hmi_audio_play", 553, "aplayer end");
    const std::string path_start = line('I', "_hmi_task_player", 655, "player file path : b.wav");
    ASSERT_EQ(play(res_src(1).get()), 0);
    ASSERT_TRUE(eventually([&] { return log.has(audio_end); }));
    ASSERT_EQ(play("b.wav"), 0);
    ASSERT_TRUE(eventually([&] { return log.has(path_start); }));
    stop_and_wait();
    // Each video start fails, and its line shows that the task is done with it.
    const res_src video1(1);
    // The table keeps the bare pointer of video1.get(), so video1 must be declared before it and
    // outlive it.
    const std::pair<const char *, std::string> videos[] = {
        {"turned.avi", line('I', "_video_play", 294, "video dir not supported")},
        {"v.avi", line('I', "_video_play", 305, "vplayer error path :(/QEL_HMI/VIDEO/v.avi): -1")},
        {video1.get(), line('I', "_video_play", 307, "vplayer error id :(1): -1")},
    };
    for (const auto &v : videos) {
        hmi_player_play(HMI_PLAYER_VIDEO, v.first);
        // With the line break the match covers the end of the line: "-1" cannot pass for the start
        // of "-10". The wait also keeps the next request from overtaking this one.
        EXPECT_TRUE(eventually([&] { return log.has(v.second + "\r\n"); })) << v.second << "\n" << log.copy();
    }
    const std::string t = log.copy();
    for (const std::string &l : {id_start, audio_end, path_start}) {
        EXPECT_NE(t.find(l + "\r\n"), std::string::npos) << l << "\n" << t;
    }
}

TEST_F(Player, AVideoRequestEndsTheSound)
{
    out_->set_busy(true);
    ASSERT_EQ(play("a.wav"), 0);
    ASSERT_TRUE(eventually([] { return out_->refused() > 0; }));
    hmi_video_play(-10, 0, 100, 100, "v.avi");
    hmi_player_seek(HMI_PLAYER_VIDEO, nullptr, 0);
    ASSERT_TRUE(eventually([] { return !out_->is_open(); }));
    EXPECT_EQ(hmi_player_get_state(HMI_PLAYER_AUDIO, nullptr), 0);
}

TEST_F(Player, PackageSoundsPlayAndEvenDamagedTailsEnd)
{
    hmi_player_set_end_cb(HMI_PLAYER_AUDIO, count_end, nullptr);
    ASSERT_EQ(hmi_audio_play(res_src(1).get()), 0);
    hmi_audio_set_end_cb(count_end, nullptr);
    hmi_audio_seek(nullptr, 0);
    ASSERT_TRUE(eventually([] { return ends_.load() == 1; }));
    EXPECT_EQ(out_->written(), samples(wav_a_));
    for (uint16_t id : {2, 3, 4}) {
        SCOPED_TRACE(id);
        ends_ = 0;
        out_->clear();
        ASSERT_EQ(hmi_audio_play(res_src(id).get()), 0);
        hmi_audio_set_end_cb(count_end, nullptr);
        hmi_audio_seek(nullptr, 0);
        ASSERT_TRUE(eventually([] { return ends_.load() == 1; }));
        // Ids 2 to 4 are an MP3, the same without its last 200 bytes, and one with an ID3v1 tag.
        // The lower bound shows that each gave samples and did not merely end.
        EXPECT_GT(out_->written().size(), 40000u);
    }
    // An MP3 file of the storage, too.
    ends_ = 0;
    ASSERT_EQ(hmi_audio_play("c.mp3"), 0);
    hmi_audio_set_end_cb(count_end, nullptr);
    hmi_audio_seek(nullptr, 0);
    ASSERT_TRUE(eventually([] { return ends_.load() == 1; }));
}

TEST_F(Player, TheIdleWaitReturnsWhileTheOutputStaysBusy)
{
    out_->set_busy(true);
    ASSERT_EQ(play("a.wav"), 0);
    ASSERT_TRUE(eventually([] { return out_->refused() > 0; }));
    // The fixture does not initialise the service again, so after this call it must still serve
    // the tests that follow.
    hmi_player_deinit();
    auto done = std::async(std::launch::async, [] { hmi_player_wait_idle(); });
    ASSERT_EQ(done.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_FALSE(out_->is_open());
}

TEST_F(Player, NoMemoryLeavesNoDanglingName)
{
    // Played to its end, so that the playing name's copy is held as it will be at the end.
    const auto play_through = [] {
        ends_ = 0;
        ASSERT_EQ(play("a.wav"), 0);
        hmi_player_set_end_cb(HMI_PLAYER_AUDIO, count_end, nullptr);
        ASSERT_TRUE(eventually([] { return ends_.load() == 1; }));
    };
    // Leaves the service holding its copy of the name a.wav; the same play at the end makes the
    // two pool sizes comparable.
    play_through();
    stop_and_wait();
    const u32 pool = qel_mem_get_remain_size();
    // Counted blocks: the request's copy (caller), the task's copy of it, the composed path (task).
    for (int nth = 1; nth <= 4; nth++) {
        SCOPED_TRACE(nth);
        // The first three rounds fail one of the counted blocks each; in the fourth all three
        // succeed.
        fakes::alloc_failure f(nth);
        const int r = play("b.wav");
        // Only the first block is taken in the caller, so only its failure shows in the result;
        // the others strike in the task, and play returns 0.
        EXPECT_EQ(r, nth == 1 ? -1 : 0);
        if (r != 0) {
            // The request reads as resource id 0 now.
            EXPECT_EQ(hmi_player_stop(HMI_PLAYER_AUDIO, "a.wav"), 0);
            EXPECT_EQ(hmi_player_stop(HMI_PLAYER_AUDIO, "b.wav"), 0);
        }
        // The failure must be reached before the stop, or the round would prove nothing: min(nth,
        // 3) waits for 1, 2, 3 and 3 blocks.
        EXPECT_TRUE(eventually([&] { return f.count() >= std::min(nth, 3); }));
        // These name a source right after the failure and could read a freed copy if one were
        // still referenced; the answers do not matter.
        hmi_player_get_state(HMI_PLAYER_AUDIO, "b.wav");
        hmi_player_get_cur_time(HMI_PLAYER_AUDIO, "b.wav");
        stop_and_wait();
    }
    play_through();
    stop_and_wait();
    EXPECT_EQ(qel_mem_get_remain_size(), pool);
}

TEST_F(Player, GettersFromFourThreadsWhileFilesStartAndStop)
{
    std::atomic<bool> stop{false};
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; i++) {
        // i is copied because the loop goes on changing it; stop is shared by reference and
        // outlives the threads, which are joined below.
        readers.emplace_back([&stop, i] {
            const char *src = i % 2 ? "a.wav" : "b.wav";
            while (!stop.load()) {
                hmi_player_get_state(HMI_PLAYER_AUDIO, src);
                // Threads 0 and 1 name a source, 2 and 3 ask for whatever plays. The answers can
                // change at any moment, so none is checked.
                hmi_player_get_total_time(HMI_PLAYER_AUDIO, i < 2 ? src : nullptr);
                hmi_player_get_cur_time(HMI_PLAYER_AUDIO, src);
                hmi_player_get_loop();
                hmi_player_get_volume();
            }
        });
    }
    for (int round = 0; round < 40; round++) {
        play(round % 2 ? "a.wav" : "b.wav");
        if (round % 3 == 0) {
            hmi_player_stop(HMI_PLAYER_AUDIO, round % 2 ? "a.wav" : nullptr);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    stop = true;
    for (auto &t : readers) {
        t.join();
    }
}
