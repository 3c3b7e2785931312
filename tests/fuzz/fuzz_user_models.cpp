/*
 * Tests the user decoders, first from raw bytes, then from the parsed value if there is one.
 */
#include "decoders.h"

#include "models/user/user.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    userFromJson(fuzz::bytes(data, size));
    const Decoded<Json> j = fuzz::parsed(data, size);
    if (!j)
        return 0;
    FUZZ_DECODE(UserPosition, *j);
    FUZZ_DECODE(User, *j);
    return 0;
}
