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
    // Only source kind 1 holds a path. For the other kinds the field is a resource number, which
    // must not be read or freed as text.
    if (from != 1) {
        return;
    }
    wid_str_t *p = &src->path;
    if (p->size == 0) {
        p->size = p->len;
    }
    // The word gives the source of the text and then receives the buffer's address, so this runs
    // once per loaded record. If the address cannot be stored, the buffer is freed at once, as
    // nothing else refers to it.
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
    // A cleared path makes a repeated free harmless to the old buffer and lets the resolver see
    // that there is no name.
    wid_com_str_put(&src->path, nullptr);
}

// When obj has a source: play := its state, time := 0 when stopped, else the current position.
static void _media_refresh(lv_obj_t *obj, const wid_media_obj_ops_t *ops, wid_media_pri_t *pri)
{
    // Without a source the stored play and time stay as they are, so values set beforehand are not
    // lost to a read.
    if (obj == nullptr || ops->get_src(obj) == nullptr) {
        return;
    }
    pri->play = ops->get_state(obj);
    pri->time = pri->play == HMI_MEDIA_STATE_STOP ? 0 : (u16)ops->get_cur_time(obj);
}

i32 wid_media_pri_find(const wid_attr_dsc_t *num_path_tab, const wid_attr_dsc_t *tab, u16 count,
                       const wid_media_obj_ops_t *ops, wid_media_pri_t *pri, lv_obj_t *obj, const char *name,
                       wid_var_ref_t *ref)
{
    // num_path_tab holds two rows, the number at 0 and the path at 1, and just the one matching
    // the source kind can be found. This match returns without a refresh, since the source does
    // not change during playback.
    if (wid_com_attr_find(&num_path_tab[pri->from == 1 ? 1 : 0], 1, pri, name, ref) == 0) {
        return 0;
    }
    if (wid_com_attr_find(tab, count, pri, name, ref) != 0) {
        return -1;
    }
    // Refreshes before returning, so the caller reads current values through the reference
    // whichever name of the table it asked for.
    _media_refresh(obj, ops, pri);
    return 0;
}

void wid_media_field_apply(lv_obj_t *obj, const wid_media_obj_ops_t *ops, wid_media_pri_t *pri,
                           const void *changed_field)
{
    // The field is recognised by its address inside pri, so callers must pass a pointer into this
    // very record; any other address has no effect.
    if (changed_field == &pri->time) {
        ops->seek(obj, pri->time);
    } else if (changed_field == &pri->loop) {
        ops->set_loop(obj, pri->loop);
    } else if (changed_field == &pri->play) {
        // The state before this request: the service may take the play at once.
        const u8 before = ops->get_state(obj);
        ops->play(obj, pri->play);
        if (pri->play != HMI_MEDIA_STATE_PLAY) {
            return;
        }
        // Played from stop with a stored time of 30, the medium starts at 0; from any other state
        // it seeks to 30.
        if (before == HMI_MEDIA_STATE_STOP) {
            pri->time = 0;
        }
        ops->seek(obj, pri->time);
        ops->set_loop(obj, pri->loop);
    }
}

void wid_media_src_play(lv_obj_t *obj, const wid_media_obj_ops_t *ops, wid_media_pri_t *pri, bool start, bool play_new)
{
    if (start) {
        ops->play(obj, pri->play);
        ops->seek(obj, pri->time);
    } else {
        // Without start, the stored position belongs to the previous source and is reset to 0; the
        // play request is passed on only when play_new asks for it.
        if (play_new) {
            ops->play(obj, pri->play);
        }
        pri->time = 0;
        ops->seek(obj, 0);
    }
    ops->set_loop(obj, pri->loop);
}

u16 wid_media_head_seconds(const u8 head[WID_MEDIA_HEAD_LEN])
{
    // The length is taken from the last two of the 12 head bytes, so the head must have been read
    // completely.
    return wid_rd_u16(head + 10);
}

// 12 bytes of the file `name` in the kind's folder.
static int _media_file_head(const wid_media_kind_t *kind, const char *name, u8 head[WID_MEDIA_HEAD_LEN])
{
    const size_t flen = std::strlen(kind->folder);
    const size_t nlen = std::strlen(name);
    char *path = (char *)lv_mem_alloc(flen + nlen + 1);
    if (path == nullptr) {
        // Lack of memory says nothing about the file, so it is not reported as missing and does
        // not stop playback in the resolver.
        return WID_MEDIA_SRC_KEEP;
    }
    std::memcpy(path, kind->folder, flen);
    // Copies the name's terminator too: a folder of 6 and a name of 5 characters fill the 12 bytes
    // allocated.
    std::memcpy(path + flen, name, nlen + 1);
    void *file = nullptr;
    const int opened = hmi_fs_open(&file, path, HMI_FS_MODE_READ);
    // Freed before the result is examined, so no return below can leak the path.
    lv_mem_free(path);
    if (opened != 0 || file == nullptr) {
        return WID_MEDIA_SRC_MISSING;
    }
    const int n = hmi_fs_read(&file, head, WID_MEDIA_HEAD_LEN);
    hmi_fs_close(&file);
    // A file shorter than the head exists but cannot be used; it counts as keep, not as missing.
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
        // A null name is passed over without a log line, while a name that starts with the marker
        // byte or cannot be opened is logged.
        if (r == WID_MEDIA_SRC_MISSING || (r == WID_MEDIA_SRC_NONE && name != nullptr)) {
            elog_output(ELOG_LVL_INFO, kind->tag, kind->file, kind->func, kind->line, "%s", kind->msg);
        }
        if (r == WID_MEDIA_SRC_MISSING || r == WID_MEDIA_SRC_NONE) {
            kind->stop(nullptr);
        }
        *src = name;
        return r;
    }
    // Only the low 16 bits select the resource: 0x00010005 gives id 5. On the keep results below
    // src is not written, so callers may use it only after a head result.
    const i16 id = (i16)(field->num & 0xFFFFu);
    const i64 size = kind->res_size(id);
    if (size < 0) {
        kind->stop(nullptr);
        return WID_MEDIA_SRC_KEEP;
    }
    // The size is tested first so that the read never asks for more than the resource holds.
    if (size < WID_MEDIA_HEAD_LEN || kind->res_read(id, 0, WID_MEDIA_HEAD_LEN, head) != 0) {
        return WID_MEDIA_SRC_KEEP;
    }
    // The record is two marker bytes followed by the id in two bytes, without a terminator. src
    // points into the caller's buffer, which must live as long as src is used.
    rec[0] = (char)WID_MEDIA_ID_MARK;
    rec[1] = (char)WID_MEDIA_ID_MARK;
    wid_wr_u16(rec + 2, (u16)id);
    *src = rec;
    return WID_MEDIA_SRC_HEAD;
}
