/*
 * Parses the input once and offers the same value to each class and meeting decoder; input that is
 * not JSON ends the run early.
 */
#include "decoders.h"

#include "models/class/bbb_meeting.h"
#include "models/class/class_data.h"
#include "models/class/jitsi_meeting.h"
#include "models/class/zoom_meeting.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Decoded<Json> j = fuzz::parsed(data, size);
    if (!j)
        return 0;
    FUZZ_DECODE(ClassData, *j);
    FUZZ_DECODE(BbbMeeting, *j);
    FUZZ_DECODE(JitsiMeeting, *j);
    FUZZ_DECODE(ZoomMeeting, *j);
    return 0;
}
