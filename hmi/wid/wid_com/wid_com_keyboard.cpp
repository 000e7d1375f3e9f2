// Pop-up keyboards: none in this build.
#include "hmi/wid/wid_com/wid_com_keyboard.h"

#include "hmi/wid/wid_com/wid_com_util.h"

int wid_com_kb_num_load(const wid_kb_req_t *req)
{
    (void)req;
    return -1;
}

int wid_com_kb_full_load(const wid_kb_req_t *req)
{
    (void)req;
    return -1;
}

int wid_com_kb_eng_load(const wid_kb_req_t *req)
{
    (void)req;
    return -1;
}

int wid_com_kb2_load(u8 page_id, const wid_kb_req_t *req)
{
    (void)page_id;
    (void)req;
    return -1;
}

void wid_com_kb_text_copy(char *dst, u32 capacity, const char *src)
{
    wid_com_txt_copy(dst, capacity, src);
}
