/*
 * Holds the one shared registry, created when instance() first runs.
 */
#include "services/plugin_registry.h"

namespace keyquill {

PluginRegistry& PluginRegistry::instance() {
    static PluginRegistry registry;
    return registry;
}

} // namespace keyquill
