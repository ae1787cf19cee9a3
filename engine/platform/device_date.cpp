#include "engine/platform/device_date.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <ctime>
#endif

namespace engine {

#ifdef __EMSCRIPTEN__

// The browser's own date: the C library's time zone code would add a kilobyte of script for the same.
EM_JS(int, hoopstack_local_date, (), {
    var now = new Date();
    return now.getFullYear() * 10000 + (now.getMonth() + 1) * 100 + now.getDate();
});

CalendarDate DeviceDate() {
    const int number = hoopstack_local_date();
    return CalendarDate::FromNumber(number).value_or(CalendarDate{});
}

#else

CalendarDate DeviceDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) return CalendarDate{};
    return CalendarDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

#endif

}  // namespace engine
