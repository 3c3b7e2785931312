# Settings of the build: CMake cache variables written to data/settings.json beside the
# application code. Secrets keep empty defaults here and get their values at configure time
# (-DVELMORA_API_KEY=...); the real values are never committed. At run time the environment
# variable VELMORA_SETTINGS may name another JSON file whose keys override these.
#
# A new setting is one velmora_setting() line: its JSON key, its cache variable, its default and
# what it is.

set_property(GLOBAL PROPERTY VELMORA_SETTINGS "")

function(velmora_setting key variable default doc)
    set(${variable} "${default}" CACHE STRING "${doc}")
    set_property(GLOBAL APPEND PROPERTY VELMORA_SETTINGS "${key}=${variable}")
endfunction()

# Backend
velmora_setting(root_url VELMORA_ROOT_URL "https://marvessa.example"
    "Backend server root (scheme and host, no trailing slash)")
velmora_setting(api_key VELMORA_API_KEY "" "Value of the ApiKey request header")

# Catalogue and live classes
velmora_setting(currency_text VELMORA_CURRENCY_TEXT "دج" "Currency text after the amounts of the course cards")
velmora_setting(zoom_host VELMORA_ZOOM_HOST "https://zoom.us"
    "Address of the Zoom service (scheme and host) for the join links; a bare host means https")
velmora_setting(jitsi_server VELMORA_JITSI_SERVER "https://meet.jit.si"
    "Meeting server of the Jitsi meetings (scheme and host)")
velmora_setting(yt_dlp_program VELMORA_YT_DLP_PROGRAM "yt-dlp"
    "The video stream lookup program (yt-dlp): a path, or a name looked up on PATH")
velmora_setting(placeholder_image VELMORA_PLACEHOLDER_IMAGE "${VELMORA_ROOT_URL}/default_image.jpg"
    "Picture of a catalogue card that came without one")

# Payment services: their keys and API addresses go here.
velmora_setting(paytm_callback_url VELMORA_PAYTM_CALLBACK_URL
    "https://securegw-stage.paytm.in/theia/paytmCallback?" "PayTM gateway callback address")
velmora_setting(midtrans_token_server VELMORA_MIDTRANS_TOKEN_SERVER "" "Address of the Midtrans token server")
# Credentials stay empty here: a method whose credentials are empty says it is not configured.
velmora_setting(stripe_api_url VELMORA_STRIPE_API_URL "https://api.stripe.com" "Stripe REST API base address")
velmora_setting(stripe_publishable_key VELMORA_STRIPE_PUBLISHABLE_KEY "" "Stripe publishable key")
velmora_setting(stripe_secret_key VELMORA_STRIPE_SECRET_KEY "" "Stripe secret key")
velmora_setting(stripe_currency VELMORA_STRIPE_CURRENCY "USD" "Currency of Stripe charges")
velmora_setting(paypal_api_url VELMORA_PAYPAL_API_URL "https://api.sandbox.paypal.com" "PayPal REST API base address")
velmora_setting(paypal_client_id VELMORA_PAYPAL_CLIENT_ID "" "PayPal client id")
velmora_setting(paypal_secret VELMORA_PAYPAL_SECRET "" "PayPal client secret")
velmora_setting(paypal_currency VELMORA_PAYPAL_CURRENCY "USD" "Currency of PayPal charges")
velmora_setting(paypal_return_url VELMORA_PAYPAL_RETURN_URL ""
    "Absolute https address PayPal returns to after approval (empty: root_url/paypal/return)")
velmora_setting(paypal_cancel_url VELMORA_PAYPAL_CANCEL_URL ""
    "Absolute https address PayPal returns to after a cancel (empty: root_url/paypal/cancel)")
velmora_setting(instamojo_api_url VELMORA_INSTAMOJO_API_URL "https://test.instamojo.com/api/1.1"
    "Instamojo REST API base address (ends in /api/1.1)")
velmora_setting(instamojo_api_key VELMORA_INSTAMOJO_API_KEY "" "Instamojo API key")
velmora_setting(instamojo_auth_token VELMORA_INSTAMOJO_AUTH_TOKEN "" "Instamojo auth token")
velmora_setting(razorpay_api_url VELMORA_RAZORPAY_API_URL "https://api.razorpay.com" "Razorpay orders API base address")
velmora_setting(razorpay_key_id VELMORA_RAZORPAY_KEY_ID "" "Razorpay key id")
velmora_setting(razorpay_key_secret VELMORA_RAZORPAY_KEY_SECRET "" "Razorpay key secret")
velmora_setting(razorpay_checkout_script VELMORA_RAZORPAY_CHECKOUT_SCRIPT "https://checkout.razorpay.com/v1/checkout.js"
    "Address of Razorpay's web checkout script")
velmora_setting(razorpay_currency VELMORA_RAZORPAY_CURRENCY "INR" "Currency of Razorpay charges")
velmora_setting(paystack_public_key VELMORA_PAYSTACK_PUBLIC_KEY "" "Paystack public key")
velmora_setting(paystack_checkout_script VELMORA_PAYSTACK_CHECKOUT_SCRIPT "https://js.paystack.co/v1/inline.js"
    "Address of Paystack's inline checkout script")
velmora_setting(paystack_currency VELMORA_PAYSTACK_CURRENCY "ZAR" "Currency of Paystack charges")
velmora_setting(paytm_merchant_id VELMORA_PAYTM_MERCHANT_ID "" "PayTM merchant id")
velmora_setting(paytm_checkout_host VELMORA_PAYTM_CHECKOUT_HOST "https://securegw-stage.paytm.in"
    "Host of PayTM's JS checkout (the merchant's script lies below it)")
velmora_setting(paytm_currency VELMORA_PAYTM_CURRENCY "INR" "Currency of PayTM orders")
velmora_setting(sslcommerz_success_url VELMORA_SSLCOMMERZ_SUCCESS_URL ""
    "Backend address an SSLCommerz payment ends on when it succeeded (empty: root_url/sslcommerz/success)")
velmora_setting(sslcommerz_fail_url VELMORA_SSLCOMMERZ_FAIL_URL ""
    "Backend address an SSLCommerz payment ends on when it failed (empty: root_url/sslcommerz/fail)")
velmora_setting(sslcommerz_cancel_url VELMORA_SSLCOMMERZ_CANCEL_URL ""
    "Backend address an SSLCommerz payment ends on when it was cancelled (empty: root_url/sslcommerz/cancel)")

function(velmora_json_string out value)
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\"" "\\\"" value "${value}")
    string(REPLACE "\n" "\\n" value "${value}")
    string(REPLACE "\r" "\\r" value "${value}")
    string(REPLACE "\t" "\\t" value "${value}")
    set(${out} "\"${value}\"" PARENT_SCOPE)
endfunction()

function(velmora_write_settings file)
    get_property(entries GLOBAL PROPERTY VELMORA_SETTINGS)
    # Built as one string, not a list: a value may hold a ";".
    set(VELMORA_SETTINGS_MEMBERS "")
    set(separator "")
    foreach(entry IN LISTS entries)
        string(FIND "${entry}" "=" at)
        string(SUBSTRING "${entry}" 0 ${at} key)
        math(EXPR at "${at} + 1")
        string(SUBSTRING "${entry}" ${at} -1 variable)
        velmora_json_string(value "${${variable}}")
        string(APPEND VELMORA_SETTINGS_MEMBERS "${separator}    \"${key}\": ${value}")
        set(separator ",\n")
    endforeach()
    configure_file(${PROJECT_SOURCE_DIR}/cmake/settings.json.in ${file} @ONLY)
endfunction()

velmora_write_settings(${VELMORA_DATA_DIR}/settings.json)
