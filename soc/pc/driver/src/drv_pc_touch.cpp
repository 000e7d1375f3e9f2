// The touch device of the PC, fed by the frame buffer's event pump.
#include "soc/pc/driver/src/drv_pc_touch.h"

#include <SDL.h>

#include <atomic>

// Keeps one pointer position and press state, overwritten by window events and copied out by
// reads. Init makes a device the current one; pc_touch_event then changes that device, whichever
// thread pumps the events. Reads take the device they are given, so an earlier device keeps its
// last values once another is initialised.
static int _pc_touch_reserved(drv_touch_t *t);
static int _pc_touch_read(drv_touch_t *t, drv_touch_point_t *out, int count);

static constexpr drv_touch_ops_t s_pc_touch_ops = {_pc_touch_reserved, _pc_touch_read};

// The device that the event pump updates: the last one initialised.
static std::atomic<drv_touch_t *> s_pc_touch_cur{nullptr};

drv_touch_t *drv_pc_touch_init(drv_touch_t *t)
{
    if (t == nullptr) {
        return nullptr;
    }
    t->ops = &s_pc_touch_ops;
    t->x = 0;
    t->y = 0;
    t->state = DRV_TOUCH_STATE_NONE;
    // Stored last, so the event pump finds the ops and the cleared state already in place.
    s_pc_touch_cur.store(t);
    return t;
}

static void _pc_touch_finger(drv_touch_t *t, const SDL_TouchFingerEvent &f, u16 w, u16 h)
{
    // Finger coordinates are 0..1 of the window; the products are truncated toward zero.
    t->x = (i16)(int)((float)w * f.x);
    // With h = 480 and f.y = 0.999 the product is 479.52, which gives row 479.
    t->y = (i16)(int)((float)h * f.y);
}

void pc_touch_event(const SDL_Event *e, u16 w, u16 h)
{
    drv_touch_t *t = s_pc_touch_cur.load();
    if (t == nullptr || e == nullptr) {
        return;
    }
    switch (e->type) {
        case SDL_MOUSEMOTION:
            // Motion moves the point whether or not the button is down; the state stays as the
            // last press or release left it.
            t->x = (i16)e->motion.x;
            t->y = (i16)e->motion.y;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e->button.button == SDL_BUTTON_LEFT) {
                t->state = DRV_TOUCH_STATE_PRESSED;
                t->x = (i16)e->button.x;
                t->y = (i16)e->button.y;
            }
            break;
        case SDL_MOUSEBUTTONUP:
            // The release keeps the last coordinates.
            if (e->button.button == SDL_BUTTON_LEFT) {
                t->state = DRV_TOUCH_STATE_RELEASED;
            }
            break;
        case SDL_FINGERDOWN:
            t->state = DRV_TOUCH_STATE_PRESSED;
            _pc_touch_finger(t, e->tfinger, w, h);
            break;
        case SDL_FINGERUP:
            t->state = DRV_TOUCH_STATE_RELEASED;
            _pc_touch_finger(t, e->tfinger, w, h);
            break;
        case SDL_FINGERMOTION:
            _pc_touch_finger(t, e->tfinger, w, h);
            break;
        default:
            break;
    }
}

static int _pc_touch_reserved(drv_touch_t *)
{
    return -1;
}

static int _pc_touch_read(drv_touch_t *t, drv_touch_point_t *out, int count)
{
    // There is one pointer, so a request for another number of points is refused.
    if (t == nullptr || out == nullptr || count != 1) {
        return -1;
    }
    // This is the latest state, not a queue: a press and release between two reads show up only as
    // the release.
    out->state = t->state;
    out->reserved = 0;
    out->x = t->x;
    out->y = t->y;
    return 0;
}
