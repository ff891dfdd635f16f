// The page's files from the folder, read at each request so that a rebuilt
// page is served at once; their gzip kept while the file is unchanged.
#include "site.h"
#include <sys/stat.h>
#include <zlib.h>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include "platform/platform.h"

static std::string siteFolder;

struct Packed {
    int64_t mtimeNs, size;
    std::string gzip;
};
static std::map<std::string, Packed> packed;
static std::mutex packedLock;

struct FileType {
    const char* ext;
    const char* type;
    bool compress;  // PNG is compressed already
};
static const FileType TYPES[] = {
    {".html", "text/html; charset=utf-8", true},
    {".css", "text/css; charset=utf-8", true},
    {".js", "text/javascript", true},
    {".wasm", "application/wasm", true},
    {".png", "image/png", false},
    {".webmanifest", "application/manifest+json", true},
};

void siteUse(const std::string& folder)
{
    siteFolder = folder;
}

bool siteServed()
{
    return !siteFolder.empty();
}

// As the game opens its own files: a file swapped for a pipe after the
// look at it must not hold a server thread.
static bool readWhole(const std::string& path, std::string* data)
{
    FILE* f = platformOpenRead(path.c_str());
    if (!f)
        return false;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        data->append(buf, n);
    bool ok = !ferror(f);
    fclose(f);
    return ok;
}

// gzip -9 with no name and no time, as the page's own server makes it.
static bool gzipOf(const std::string& data, std::string* out)
{
    z_stream z = {};
    if (deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    out->resize(deflateBound(&z, data.size()) + 32);
    z.next_in = (Bytef*)data.data();
    z.avail_in = (uInt)data.size();
    z.next_out = (Bytef*)&(*out)[0];
    z.avail_out = (uInt)out->size();
    bool ok = deflate(&z, Z_FINISH) == Z_STREAM_END;
    out->resize(z.total_out);
    deflateEnd(&z);
    return ok;
}

static MHD_Result reply(MHD_Connection* c, unsigned status, const std::string& body, const char* type,
                        bool gzipped)
{
    MHD_Response* r = MHD_create_response_from_buffer(body.size(), (void*)body.data(), MHD_RESPMEM_MUST_COPY);
    if (!r)
        return MHD_NO;
    MHD_add_response_header(r, MHD_HTTP_HEADER_CONTENT_TYPE, type);
    // A rebuilt game is loaded at the next reload, never an old one.
    MHD_add_response_header(r, MHD_HTTP_HEADER_CACHE_CONTROL, "no-cache");
    if (gzipped) {
        MHD_add_response_header(r, MHD_HTTP_HEADER_CONTENT_ENCODING, "gzip");
        MHD_add_response_header(r, MHD_HTTP_HEADER_VARY, "Accept-Encoding");
    }
    MHD_Result ok = MHD_queue_response(c, status, r);
    MHD_destroy_response(r);
    return ok;
}

static MHD_Result notFound(MHD_Connection* c)
{
    return reply(c, MHD_HTTP_NOT_FOUND, "not found\n", "text/plain; charset=utf-8", false);
}

MHD_Result siteAnswer(MHD_Connection* c, const std::string& path)
{
    // No way out of the folder, and no hidden file.
    if (path.empty() || path[0] != '/' || path.find("/.") != std::string::npos || path.find('\0') != std::string::npos)
        return notFound(c);
    std::string file = siteFolder + path;
    struct stat st;
    if (stat(file.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        if (path.back() != '/') {
            MHD_Response* r = MHD_create_response_from_buffer(0, nullptr, MHD_RESPMEM_PERSISTENT);
            MHD_add_response_header(r, MHD_HTTP_HEADER_LOCATION, (path + "/").c_str());
            MHD_Result ok = MHD_queue_response(c, MHD_HTTP_MOVED_PERMANENTLY, r);
            MHD_destroy_response(r);
            return ok;
        }
        file += "index.html";
    }
    if (stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return notFound(c);
    const FileType* type = nullptr;
    for (const FileType& t : TYPES) {
        size_t n = strlen(t.ext);
        if (file.size() > n && file.compare(file.size() - n, n, t.ext) == 0)
            type = &t;
    }
    const char* mime = type ? type->type : "application/octet-stream";
    const char* accepts = MHD_lookup_connection_value(c, MHD_HEADER_KIND, MHD_HTTP_HEADER_ACCEPT_ENCODING);
    bool gzip = type && type->compress && accepts && strstr(accepts, "gzip");
    if (gzip) {
        std::lock_guard<std::mutex> hold(packedLock);
        auto hit = packed.find(file);
        int64_t mtime = (int64_t)st.st_mtim.tv_sec * 1000000000 + st.st_mtim.tv_nsec;
        if (hit != packed.end() && hit->second.mtimeNs == mtime && hit->second.size == (int64_t)st.st_size)
            return reply(c, MHD_HTTP_OK, hit->second.gzip, mime, true);
    }
    std::string data;
    if (!readWhole(file, &data))
        return notFound(c);
    if (!gzip)
        return reply(c, MHD_HTTP_OK, data, mime, false);
    Packed p = {(int64_t)st.st_mtim.tv_sec * 1000000000 + st.st_mtim.tv_nsec, (int64_t)st.st_size, ""};
    if (!gzipOf(data, &p.gzip))
        return reply(c, MHD_HTTP_OK, data, mime, false);
    {
        std::lock_guard<std::mutex> hold(packedLock);
        packed[file] = p;
    }
    return reply(c, MHD_HTTP_OK, p.gzip, mime, true);
}
