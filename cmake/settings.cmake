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
