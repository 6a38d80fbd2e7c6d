# SPDX-FileCopyrightText: 2026 The access-check authors
# SPDX-License-Identifier: BSD-2-Clause
# Run by cpack after it has made the packages, to finish the .deb: takes
# the folders above the prefix out of its data, so that dpkg never owns
# them, sets its Installed-Size by deb-substvars(5)'s rule over what the
# package holds (each regular file's and symbolic link's size, a link's
# being its target's length, in KiB rounded up, a hard link once, and 1 KiB
# for anything else, folders among them) rather than by the build file
# system's folder sizes, and puts it together again.  Every step gives the
# same bytes for the same input.

# run(folder command...): the command, run in folder; its output in out.
function(run folder)
	execute_process(COMMAND ${ARGN} WORKING_DIRECTORY "${folder}"
		RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE error)
	if(NOT status EQUAL 0)
		message(FATAL_ERROR "${ARGN}: ${status}\n${error}")
	endif()
	set(out "${output}" PARENT_SCOPE)
endfunction()

# gzip reads options from GZIP too.
set(ENV{LC_ALL} C)
set(ENV{TZ} UTC0)
unset(ENV{GZIP})
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
	if(NOT deb MATCHES "\\.deb$")
		continue()
	endif()
	set(work "${deb}.rework")
	file(REMOVE_RECURSE "${work}")
	file(MAKE_DIRECTORY "${work}/control")
	run("${work}" ar x "${deb}")
	run("${work}" ar t "${deb}")
	if(NOT out STREQUAL "debian-binary\ncontrol.tar.gz\ndata.tar.gz\n")
		message(FATAL_ERROR "${deb} holds ${out}")
	endif()

	run("${work}" gzip -d data.tar.gz)
	foreach(folder IN LISTS CPACK_ACCESS_CHECK_ABOVE_PREFIX)
		run("${work}" tar --delete --no-recursion --blocking-factor=1 -f data.tar ".${folder}/")
	endforeach()

	run("${work}" tar -tvf data.tar --quoting-style=literal)
	string(REGEX REPLACE "\n$" "" entries "${out}")
	string(REPLACE ";" "\\;" entries "${entries}")
	string(REPLACE "\n" ";" entries "${entries}")
	set(kib 0)
	foreach(entry IN LISTS entries)
		if(NOT entry MATCHES "^(.)[^ ]* +[^ ]+ +([0-9]+) ")
			message(FATAL_ERROR "${deb}: cannot read \"${entry}\"")
		elseif(CMAKE_MATCH_1 STREQUAL "-")
			math(EXPR kib "${kib} + (${CMAKE_MATCH_2} + 1023) / 1024")
		elseif(CMAKE_MATCH_1 STREQUAL "l")
			# A link's size is its target's length, which tar lists as 0.
			string(REGEX REPLACE "^.* -> " "" target "${entry}")
			string(LENGTH "${target}" length)
			math(EXPR kib "${kib} + (${length} + 1023) / 1024")
		elseif(NOT CMAKE_MATCH_1 STREQUAL "h")
			math(EXPR kib "${kib} + 1")
		endif()
	endforeach()

	# The new control.tar keeps each member's mode, owner and time; its
	# top folder, made here through the umask, is 0755.
	run("${work}" tar -xpzf control.tar.gz -C control)
	run("${work}" tar --utc --full-time -tvzf control.tar.gz ./control)
	string(REGEX MATCH "[0-9]+-[0-9]+-[0-9]+ [0-9:]+" mtime "${out}")
	file(READ "${work}/control/control" control)
	string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${kib}\n"
		control "${control}")
	file(WRITE "${work}/control/control" "${control}")
	run("${work}" tar --create --file=control.tar --directory=control --format=gnu
		--sort=name --owner=0 --group=0 --numeric-owner --mode=u=rwX,go=rX
		"--mtime=${mtime}" .)
	file(REMOVE "${work}/control.tar.gz")
	run("${work}" gzip -9n control.tar data.tar)

	file(REMOVE "${deb}")
	run("${work}" ar rcD "${deb}" debian-binary control.tar.gz data.tar.gz)
	file(REMOVE_RECURSE "${work}")
endforeach()
