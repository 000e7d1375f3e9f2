// The media-player service: the error hook is kept until the service that calls it exists.
#include "hmi/port/player/hmi_player.h"

#include <atomic>

static std::atomic<hmi_player_err_cb_t> s_err_cb{nullptr};

void hmi_player_set_err_cb(hmi_player_err_cb_t cb)
{
    s_err_cb.store(cb);
}
