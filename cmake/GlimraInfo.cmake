# What another platform keeps in an information property list: version, build,
# build date, update feed and key, support and site addresses, rights notice.
string(TIMESTAMP GLIMRA_BUILD_DATE "%Y-%m-%d" UTC)
set(GLIMRA_VERSION "${PROJECT_VERSION}")
set(GLIMRA_BUILD "1" CACHE STRING "Build number")
set(GLIMRA_BUNDLE_ID "com.orvanstudio.glimra")
# Placeholders disable update checks until a real feed and key are configured.
# The feed is JSON over https (see src/settings/update_feed.h); the key is the
# standard Base64 of the 32-byte Ed25519 public key the downloads are signed with.
set(GLIMRA_UPDATE_FEED_URL "https://updates.example.invalid/glimra/feed.json" CACHE STRING
    "Address of the signed update feed")
set(GLIMRA_UPDATE_PUBLIC_KEY "change-me" CACHE STRING "Ed25519 public key of the update feed, base64")
set(GLIMRA_SUPPORT_EMAIL "support@orvanstudio.com" CACHE STRING "Support mail address")
# An absolute https address without a path: the privacy and terms pages are
# its "/privacy" and "/terms".
set(GLIMRA_SITE_URL "https://glimra.orvanstudio.com" CACHE STRING "Product web site")
if(GLIMRA_SITE_URL STREQUAL "https://orvanstudio.com/glimra")
  # The earlier default had a path; build folders configured with it move on.
  set(GLIMRA_SITE_URL "https://glimra.orvanstudio.com" CACHE STRING "Product web site" FORCE)
endif()
string(TIMESTAMP GLIMRA_BUILD_YEAR "%Y" UTC)
set(GLIMRA_RIGHTS_NOTICE "© ${GLIMRA_BUILD_YEAR} Orvan Studio" CACHE STRING "Rights notice of the About window")
configure_file(${PROJECT_SOURCE_DIR}/src/platform/build_info.h.in
               ${PROJECT_BINARY_DIR}/generated/platform/build_info.h @ONLY)
