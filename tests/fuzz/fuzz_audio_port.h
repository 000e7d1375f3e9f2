// Shared by the audio fuzz targets: an in-memory input port registered as port type 1, a recording output,
// and the steps every input goes through (start, bounded reads, seeks, times, stop), with the pool checked.
// A corpus folder that is empty when the run starts receives the seeds of the media writers.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "components/utilities/aplayer/aplayer_dec.h"
#include "components/utilities/aplayer/qel_aplayer.h"
#include "components/utilities/mem/qel_mem.h"
#include "log/elog.h"
#include "support/fake_audio.h"
#include "support/media_writer.h"

namespace fuzz_audio {

// The input of the current run, as an exact-size copy so that reads past it are caught.
inline std::vector<uint8_t> g_src;

struct mem_handle {
    aplayer_port_handle_t head;
    uint32_t pos;
};

inline void *mem_open(u8 type, const char *, u8 mode)
{
    mem_handle *h = (mem_handle *)qel_malloc(sizeof(mem_handle));
    if (h != nullptr) {
        h->head = {h, type, mode};
        h->pos = 0;
    }
    return h;
}

inline int mem_close(void *h)
{
    qel_free(h, __FILE__, __LINE__);
    return 0;
}

inline int mem_read(void *h, void *buf, u32 len)
{
    mem_handle *m = (mem_handle *)h;
    const uint32_t n = m->pos >= g_src.size() ? 0 : (uint32_t)std::min<size_t>(len, g_src.size() - m->pos);
    if (n > 0) {
        std::memcpy(buf, g_src.data() + m->pos, n);
    }
    m->pos += n;
    return (int)n;
}

inline int mem_seek(void *h, u32 pos)
{
    if (pos > g_src.size()) {
        return -1;
    }
    ((mem_handle *)h)->pos = pos;
    return 0;
}

inline u32 mem_tell(void *h)
{
    return ((mem_handle *)h)->pos;
}

inline u32 mem_size(void *)
{
    return (u32)g_src.size();
}

inline const aplayer_port_ops_t g_mem_ops = {mem_open, mem_close, mem_read, mem_seek, mem_tell, mem_size};
inline aplayer_port_t g_mem_port = {&g_mem_ops, APLAYER_PORT_FLASH, nullptr};

// Write the seeds into every corpus folder named on the command line that is still empty.
inline void seed_corpus(int argc, char **argv, const std::vector<pkgw::bytes> &seeds)
{
    for (int i = 1; i < argc; i++) {
        const std::filesystem::path dir = argv[i];
        std::error_code ec;
        if (argv[i][0] == '-' || !std::filesystem::is_directory(dir, ec) || !std::filesystem::is_empty(dir, ec)) {
            continue;
        }
        for (size_t k = 0; k < seeds.size(); k++) {
            mediaw::put_file(dir.string(), "seed" + std::to_string(k), seeds[k]);
        }
    }
}

// One input through the player; aborts when a step leaves a pool block behind.
inline void run(const uint8_t *data, size_t size, fake_audio &out)
{
    g_src.assign(data, data + size);
    const u32 pool = qel_mem_get_remain_size();
    out.clear();
    if (qel_aplayer_start(APLAYER_PORT_FLASH, aplayer_port_id_path(1)) == 0) {
        const drv_audio_param_t p = out.param();
        for (int i = 0; i < 64 && qel_aplayer_process() == 0; i++) {
        }
        for (uint32_t s : {0u, 1u, p.duration / 2, p.duration, p.duration + 1}) {
            qel_aplayer_seek(s);
            qel_aplayer_process();
        }
        qel_aplayer_get_total_time();
        qel_aplayer_get_cur_time();
        for (uint32_t n : out.write_sizes()) {
            if (n > p.buffer_size) {
                std::abort();
            }
        }
    }
    qel_aplayer_stop();
    if (qel_mem_get_remain_size() != pool) {
        std::abort();
    }
}

// The player over the memory port, with the decoders `reg` registers; logging off.
inline fake_audio &setup(int (*reg)(void))
{
    static fake_audio out;
    elog_set_output_enabled(false);
    qel_aplayer_init(out.dev(), nullptr);
    aplayer_port_register(&g_mem_port);
    aplayer_dec_init();
    reg();
    return out;
}

} // namespace fuzz_audio
