#include "scratch.h"

#include <cstdio>

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

std::string
make_scratch_dir()
{
	char templ[] = "/tmp/access-check-test.XXXXXX";
	return mkdtemp(templ) != nullptr ? templ : "";
}

void
remove_tree(const std::string &dir)
{
	if (dir.empty())
		return;
	nftw(dir.c_str(), [](const char *path, const struct stat *st, int type,
	    FTW *) {
		if ((type == FTW_D || type == FTW_DNR) &&
		    (st->st_mode & S_IXUSR) == 0)
			chmod(path, 0700);
		return 0;
	}, 16, FTW_PHYS);
	nftw(dir.c_str(), [](const char *path, const struct stat *, int,
	    FTW *) { return std::remove(path); }, 16, FTW_DEPTH | FTW_PHYS);
}
