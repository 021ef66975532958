// SPDX-License-Identifier: MIT
#include "tfo/network.h"
namespace tfo {
Plan plan_network(const Network&, const PlanOptions&) { return {}; }
}
