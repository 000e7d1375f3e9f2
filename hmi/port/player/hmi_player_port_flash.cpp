// Input port type 1: package resources, through the package reader.
#include "hmi/port/player/hmi_player_port_flash.h"

#include "components/utilities/aplayer/qel_aplayer.h"
#include "hmi/core/hmi_file.h"
#include "hmi/port/hmi_mem.h"

// Reads package resources as seekable byte streams for the players. Open allocates a handle and a
// context holding the resource id and a read position, so two handles on one resource advance
// independently. Read, seek and size look the resource record up again on every call, in the table
// chosen by the handle's mode, which is why an unknown id shows up there and not at open. Close
// frees both blocks.
typedef struct {
    u16 id;
    u32 pos; // from the start of the resource's data
} port_flash_ctx_t;

// The initialiser is positional: the order must match the members of aplayer_port_ops_t.
static constexpr aplayer_port_ops_t s_port_flash_ops = {hmi_player_port_open, hmi_player_port_close,
                                                        hmi_player_port_read, hmi_player_port_seek,
                                                        hmi_player_port_tell, hmi_player_port_size};

static aplayer_port_t s_port_flash = {&s_port_flash_ops, APLAYER_PORT_FLASH, nullptr};

int hmi_player_port_flash_register(void)
{
    return aplayer_port_register(&s_port_flash);
}

static port_flash_ctx_t *_port_ctx(void *handle)
{
    return (port_flash_ctx_t *)((aplayer_port_handle_t *)handle)->ctx;
}

// The data size of the handle's resource; false for an unknown id or mode.
static bool _port_res_size(void *handle, u32 *size)
{
    const aplayer_port_handle_t *h = (const aplayer_port_handle_t *)handle;
    const i16 id = (i16)_port_ctx(handle)->id;
    if (h->mode == APLAYER_PORT_MODE_AUDIO) {
        const hmi_file_audio_t *rec = hmi_file_audio_get(id);
        if (rec != nullptr) {
            *size = rec->size;
            return true;
        }
    } else if (h->mode == APLAYER_PORT_MODE_VIDEO) {
        const hmi_file_res_t *rec = hmi_file_video_get(id);
        if (rec != nullptr) {
            *size = rec->size;
            return true;
        }
    }
    return false;
}

void *hmi_player_port_open(u8 type, const char *path, u8 mode)
{
    aplayer_port_handle_t *h = (aplayer_port_handle_t *)hmi_malloc(sizeof(aplayer_port_handle_t));
    if (h == nullptr) {
        return nullptr;
    }
    port_flash_ctx_t *ctx = (port_flash_ctx_t *)hmi_malloc(sizeof(port_flash_ctx_t));
    if (ctx == nullptr) {
        // The handle exists by now and no one else holds it, so it would leak without this.
        hmi_free(h, __FILE__, __LINE__);
        return nullptr;
    }
    ctx->id = aplayer_port_path_id(path);
    ctx->pos = 0;
    h->ctx = ctx;
    h->type = type;
    h->mode = mode;
    return h;
}

int hmi_player_port_close(void *handle)
{
    if (handle == nullptr) {
        return -1;
    }
    // The context is reachable only through the handle, so it goes first.
    hmi_free(_port_ctx(handle), __FILE__, __LINE__);
    hmi_free(handle, __FILE__, __LINE__);
    return 0;
}

int hmi_player_port_read(void *handle, void *buf, u32 len)
{
    u32 size = 0;
    if (handle == nullptr || !_port_res_size(handle, &size)) {
        return 0;
    }
    port_flash_ctx_t *ctx = _port_ctx(handle);
    if (ctx->pos >= size) {
        return 0;
    }
    // With size 1000 and pos 900 a request for 200 becomes 100. The check above keeps pos below
    // size, so the subtraction cannot wrap.
    if (len >= size - ctx->pos) {
        len = size - ctx->pos;
    }
    const i16 id = (i16)ctx->id;
    const int r = ((aplayer_port_handle_t *)handle)->mode == APLAYER_PORT_MODE_AUDIO
                      ? hmi_file_audio_read(id, ctx->pos, len, buf)
                      : hmi_file_video_read(id, ctx->pos, len, buf);
    // Moves even when r reports a failure, so a caller that wants the same bytes again has to seek
    // back.
    ctx->pos += len;
    return r == 0 ? (int)len : 0;
}

int hmi_player_port_seek(void *handle, u32 pos)
{
    u32 size = 0;
    // The end itself is refused: with size 1000, 999 is accepted and 1000 gives -1, although
    // reading can leave the position at 1000. A refused seek keeps the old position.
    if (handle == nullptr || !_port_res_size(handle, &size) || pos >= size) {
        return -1;
    }
    _port_ctx(handle)->pos = pos;
    return 0;
}

u32 hmi_player_port_tell(void *handle)
{
    return handle != nullptr ? _port_ctx(handle)->pos : 0;
}

u32 hmi_player_port_size(void *handle)
{
    u32 size = 0;
    return (handle != nullptr && _port_res_size(handle, &size)) ? size : 0;
}
