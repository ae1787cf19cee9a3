// The date the device's clock says, in the device's own time zone.
#pragma once

#include "engine/core/calendar_date.h"

namespace engine {

CalendarDate DeviceDate();

}  // namespace engine
