#include "platform/folders.h"
#include <sys/stat.h>

static std::string userFolder;
static std::vector<std::string> dataFolders;

void filesUseFolders(const std::string& user, const std::vector<std::string>& data)
{
    userFolder = user;
    dataFolders = data;
}

static std::string inFolder(const std::string& folder, const char* name)
{
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

static bool isFile(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string fileToRead(const char* name)
{
    std::string mine = inFolder(userFolder, name);
    if (isFile(mine))
        return mine;
    for (const std::string& folder : dataFolders) {
        std::string path = inFolder(folder, name);
        if (isFile(path))
            return path;
    }
    return mine;
}

// Makes the folder and the ones above it, as `mkdir -p` does.
static void makeFolders(const std::string& folder)
{
    for (size_t slash = folder.find('/', 1); ; slash = folder.find('/', slash + 1)) {
        mkdir(folder.substr(0, slash).c_str(), 0755);
        if (slash == std::string::npos)
            return;
    }
}

std::string fileToWrite(const char* name)
{
    if (!userFolder.empty())
        makeFolders(userFolder);
    return inFolder(userFolder, name);
}
