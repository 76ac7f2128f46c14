# Writes the hosted copy of the page into SITE: the page linking its icons and manifest, the
# manifest, and the service worker with the cache name of this build (the icons are drawn by
# draw_icon.py beside it).
# Usage: cmake -DPAGE=octaloop.html -DSITE=dir -DSOURCE=this-folder -P make_site.cmake
file(READ "${PAGE}" page)
set(no_icon "<link rel=\"icon\" href=\"data:,\">")
string(FIND "${page}" "${no_icon}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${PAGE} has no ${no_icon} for the site's links to take the place of")
endif()
string(REPLACE "${no_icon}" "<link rel=\"icon\" href=\"icon-192.png\" sizes=\"192x192\">
<link rel=\"apple-touch-icon\" href=\"icon-192.png\">
<link rel=\"manifest\" href=\"manifest.webmanifest\">" page "${page}")
file(WRITE "${SITE}/index.html" "${page}")
configure_file("${SOURCE}/manifest.webmanifest" "${SITE}/manifest.webmanifest" COPYONLY)

file(SHA256 "${SITE}/index.html" page_hash)
file(SHA256 "${SITE}/manifest.webmanifest" manifest_hash)
string(SHA256 site_hash "${page_hash}${manifest_hash}")
string(SUBSTRING "${site_hash}" 0 16 SITE_HASH)
configure_file("${SOURCE}/service-worker.js.in" "${SITE}/service-worker.js" @ONLY)
