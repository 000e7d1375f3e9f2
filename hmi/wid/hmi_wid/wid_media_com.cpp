// What the sound and the video widget types share.
#include "hmi/wid/hmi_wid/wid_media_com.h"

#include <cstring>

#include "hmi/port/hmi_fs.h"
#include "hmi/wid/wid_com/wid_com_txt.h"
#include "hmi/wid/wid_com/wid_com_util.h"
#include "log/elog.h"

/** Marker byte of a resource record. */
#define WID_MEDIA_ID_MARK 0xFF

void wid_media_path_init(u8 from, wid_media_src_t *src)
{
    if (from != 1) {
        return;
    }
    wid_str_t *p = &src->path;
    if (p->size == 0) {
        p->size = p->len;
    }
    char *text = wid_com_txt_read(p->str, p->len, p->size);
    if (wid_com_str_put(p, text) != 0) {
        wid_com_txt_free(text);
    }
}

void wid_media_path_free(u8 from, wid_media_src_t *src)
{
    if (from != 1) {
        return;
    }
    wid_com_txt_free(wid_com_str_get(&src->path));
    wid_com_str_put(&src->path, nullptr);
}

void wid_media_refresh(lv_obj_t *obj, const wid_media_obj_ops_t *ops, u8 *play, void *time)
{
    if (obj == nullptr || ops->get_src(obj) == nullptr) {
        return;
    }
    *play = ops->get_state(obj);
    wid_wr_u16(time, *play == HMI_MEDIA_STATE_STOP ? 0 : (u16)ops->get_cur_time(obj));
}

u16 wid_media_head_seconds(const u8 head[WID_MEDIA_HEAD_LEN])
{
    return wid_rd_u16(head + 10);
}

// 12 bytes of the file `name` in the kind's folder.
static int _media_file_head(const wid_media_kind_t *kind, const char *name, u8 head[WID_MEDIA_HEAD_LEN])
{
    const size_t flen = std::strlen(kind->folder);
    const size_t nlen = std::strlen(name);
    char *path = (char *)lv_mem_alloc(flen + nlen + 1);
    if (path == nullptr) {
        return WID_MEDIA_SRC_KEEP;
    }
    std::memcpy(path, kind->folder, flen);
    std::memcpy(path + flen, name, nlen + 1);
    void *file = nullptr;
    const int opened = hmi_fs_open(&file, path, HMI_FS_MODE_READ);
    lv_mem_free(path);
    if (opened != 0 || file == nullptr) {
        return WID_MEDIA_SRC_MISSING;
    }
    const int n = hmi_fs_read(&file, head, WID_MEDIA_HEAD_LEN);
    hmi_fs_close(&file);
    return n == WID_MEDIA_HEAD_LEN ? WID_MEDIA_SRC_HEAD : WID_MEDIA_SRC_KEEP;
}

int wid_media_src_resolve(const wid_media_kind_t *kind, u8 from, const wid_media_src_t *field,
                          u8 head[WID_MEDIA_HEAD_LEN], char rec[4], const hmi_media_src_t **src)
{
    if (from == 1) {
        const char *name = wid_com_str_get(&field->path);
        // A name the classifier would take for a resource record is no file.
        int r = WID_MEDIA_SRC_NONE;
        if (name != nullptr && (u8)name[0] != WID_MEDIA_ID_MARK) {
            r = _media_file_head(kind, name, head);
        }
        if (r == WID_MEDIA_SRC_MISSING || (r == WID_MEDIA_SRC_NONE && name != nullptr)) {
            elog_output(ELOG_LVL_INFO, kind->tag, kind->file, kind->func, kind->line, "%s", kind->msg);
        }
        if (r == WID_MEDIA_SRC_MISSING || r == WID_MEDIA_SRC_NONE) {
            kind->stop(nullptr);
        }
        *src = name;
        return r;
    }
    const i16 id = (i16)(field->num & 0xFFFFu);
    const i64 size = kind->res_size(id);
    if (size < 0) {
        kind->stop(nullptr);
        return WID_MEDIA_SRC_KEEP;
    }
    if (size < WID_MEDIA_HEAD_LEN || kind->res_read(id, 0, WID_MEDIA_HEAD_LEN, head) != 0) {
        return WID_MEDIA_SRC_KEEP;
    }
    rec[0] = (char)WID_MEDIA_ID_MARK;
    rec[1] = (char)WID_MEDIA_ID_MARK;
    wid_wr_u16(rec + 2, (u16)id);
    *src = rec;
    return WID_MEDIA_SRC_HEAD;
}
