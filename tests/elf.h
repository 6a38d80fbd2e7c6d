#ifndef ACCESS_CHECK_TESTS_ELF_H
#define ACCESS_CHECK_TESTS_ELF_H

#include <string>
#include <vector>

// What the loader is told by an executable, as readelf reports it.
struct LoaderView {
	std::vector<std::string> needed;
	std::vector<std::string> rpath;
	std::vector<std::string> runpath;
	bool bind_now = false;
	bool pie = false;
	bool relro = false;
};

LoaderView read_loader_view(const std::string &path);

// Expects what the command must tell the loader: libc alone, and the
// product's search path as DT_RPATH with no DT_RUNPATH beside it.
void expect_libc_alone_with_product_rpath(const std::string &path);

#endif
