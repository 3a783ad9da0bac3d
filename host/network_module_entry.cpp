// The entry point of the network module: the update service finds it by name after loading the
// module (services/update_network_module).
#include "update_http_client.h"

extern "C" Q_DECL_EXPORT const keyquill::UpdateHttp* keyquillUpdateHttp() {
    static const keyquill::NetworkUpdateHttp http;
    return &http;
}
