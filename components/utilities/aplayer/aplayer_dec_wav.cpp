// The WAV decoder: reads the head's fields at their fixed places and passes the samples through.
#include <cstring>

#include "components/utilities/aplayer/aplayer_dec.h"
#include "components/utilities/mem/qel_mem.h"

#define WAV_HEAD_SIZE 1024
// The data tag and its size field must both lie inside the head.
#define WAV_DATA_TAG_LAST (WAV_HEAD_SIZE - 8)
#define WAV_BUFFER_BLOCKS 512

static int _wav_info(aplayer_dec_t *dec, void *handle, aplayer_info_t *info);
static int _wav_read(aplayer_dec_t *dec, void *handle, void *buf, u32 len);
static int _wav_seek(aplayer_dec_t *dec, void *handle, u32 pos);

static constexpr aplayer_dec_ops_t s_wav_ops = {_wav_info, _wav_read, _wav_seek};
static constexpr aplayer_dec_desc_t s_wav_desc = {&s_wav_ops};
static aplayer_dec_t s_wav_dec;

int aplayer_dec_wav_register(void)
{
    return aplayer_dec_register(&s_wav_dec, &s_wav_desc);
}

static u16 _wav_u16(const u8 *p)
{
    return (u16)(p[0] | p[1] << 8);
}

static u32 _wav_u32(const u8 *p)
{
    return (u32)p[0] | (u32)p[1] << 8 | (u32)p[2] << 16 | (u32)p[3] << 24;
}

// The head's fields as if "fmt " followed "WAVE": -1 no "WAVE", -2 no "data", -3 a field that leaves
// no sample frame (block alignment, channels or sample rate 0).
static int _wav_parse(const u8 *head, aplayer_info_t *info)
{
    if (std::memcmp(head + 8, "WAVE", 4) != 0) {
        return -1;
    }
    u32 i = 0;
    while (i <= WAV_DATA_TAG_LAST && std::memcmp(head + i, "data", 4) != 0) {
        i++;
    }
    if (i > WAV_DATA_TAG_LAST) {
        return -2;
    }
    const u16 block_align = _wav_u16(head + 32);
    info->format = _wav_u16(head + 20);
    info->channels = _wav_u16(head + 22);
    info->sample_rate = _wav_u32(head + 24);
    const u32 byte_rate = _wav_u32(head + 28);
    info->bit_rate = byte_rate * 8;
    info->bits = _wav_u16(head + 34);
    if (block_align == 0 || info->channels == 0 || info->sample_rate == 0) {
        return -3;
    }
    info->data_offset = i + 8;
    info->data_size = _wav_u32(head + i + 4);
    info->duration = byte_rate == 0 ? 0 : info->data_size / byte_rate;
    info->buffer_size = (u32)block_align * WAV_BUFFER_BLOCKS;
    return 0;
}

// 0, -1 the seek to 0 failed, -2 no memory, -3 fewer than 1024 bytes, -4 not a WAV head.
static int _wav_info(aplayer_dec_t *, void *handle, aplayer_info_t *info)
{
    if (aplayer_port_seek(handle, 0) != 0) {
        return -1;
    }
    u8 *head = (u8 *)qel_malloc(WAV_HEAD_SIZE);
    if (head == nullptr) {
        return -2;
    }
    int r = 0;
    if (aplayer_port_read(handle, head, WAV_HEAD_SIZE) != WAV_HEAD_SIZE) {
        r = -3;
    } else if (_wav_parse(head, info) != 0) {
        r = -4;
    }
    qel_free(head, __FILE__, __LINE__);
    return r;
}

static int _wav_read(aplayer_dec_t *, void *handle, void *buf, u32 len)
{
    return aplayer_port_read(handle, buf, len);
}

static int _wav_seek(aplayer_dec_t *, void *handle, u32 pos)
{
    return aplayer_port_seek(handle, pos);
}
