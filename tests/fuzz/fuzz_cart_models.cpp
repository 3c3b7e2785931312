/*
 * Gives one input to the cart and payment decoders in two forms: raw bytes for the readers that
 * take text, then a parsed value for each type's fromJson. Input that is not JSON still reaches
 * the text readers but stops there.
 */
#include "decoders.h"

#include "models/cart/cart_list.h"
#include "models/cart/my_address.h"
#include "models/cart/payment_list_model.h"
#include "models/cart/paytm_response_model.h"
#include "models/cart/stripe_intent_response.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text = fuzz::bytes(data, size);
    myAddressFromJson(text);
    paymentListModelFromJson(text);
    stripeIntentResponseFromJson(text);
    const Decoded<Json> j = fuzz::parsed(data, size);
    if (!j)
        return 0;
    FUZZ_DECODE(CartList, *j);
    // Decoded a second time because FUZZ_DECODE keeps its record to itself. The result is dropped:
    // the call only has to survive odd field values.
    if (const Decoded<CartList> item = CartList::fromJson(*j))
        item->courseIdForDetails();
    FUZZ_DECODE(MyAddress, *j);
    FUZZ_DECODE(PaymentListModel, *j);
    FUZZ_DECODE(paytm::Head, *j);
    FUZZ_DECODE(paytm::ResultInfo, *j);
    FUZZ_DECODE(paytm::Body, *j);
    FUZZ_DECODE(Paytm, *j);
    FUZZ_DECODE(PayTMResponseModel, *j);
    FUZZ_DECODE(Card, *j);
    FUZZ_DECODE(PaymentMethodOptions, *j);
    FUZZ_DECODE(PaymentIntent, *j);
    FUZZ_DECODE(StripeIntentResponse, *j);
    return 0;
}
