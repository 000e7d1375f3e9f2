// The sleep screen, without a sleep page for now: nothing sleeps and every check refuses.
#include "hmi/core/hmi_screen_sleep.h"

static hmi_screen_sleep_t s_sleep = {0, 0, 0, HMI_PAGE_NONE, nullptr, nullptr, {}, 0};

int hmi_screen_sleep_init(void)
{
    hmi_screen_sleep_deinit();
    return -1;
}

void hmi_screen_sleep_deinit(void)
{
    s_sleep = hmi_screen_sleep_t{0, 0, 0, HMI_PAGE_NONE, nullptr, nullptr, {}, 0};
}

int hmi_screen_sleep_trig_set(void)
{
    return 0;
}

void hmi_screen_sleep_wake(int flag)
{
    (void)flag;
}

int hmi_screen_sleep_enter(u16 page_id)
{
    (void)page_id;
    return -1;
}

int hmi_screen_sleep_check(void)
{
    return -1;
}

hmi_page_t *hmi_screen_sleep_get_page(void)
{
    return &s_sleep.page;
}

u8 hmi_screen_sleep_wid_type(const lv_obj_t *obj)
{
    (void)obj;
    return 255;
}

int hmi_screen_sleep_attr_check(const void *attr)
{
    (void)attr;
    return -1;
}

int hmi_screen_sleep_page_check(u16 page_id)
{
    (void)page_id;
    return -1;
}
