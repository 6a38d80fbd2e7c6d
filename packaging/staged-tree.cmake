# SPDX-FileCopyrightText: 2026 The access-check authors
# SPDX-License-Identifier: BSD-2-Clause
# Run by cpack once it has installed what it packages into its staging
# folder: every folder there 0755, as the umask may not have left it, and
# every entry's time SOURCE_DATE_EPOCH, which rpm would otherwise keep
# where the clock is behind it.  The files' own modes are the install
# rules'.
file(GLOB_RECURSE staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(entry IN LISTS staged)
	if(IS_DIRECTORY "${entry}" AND NOT IS_SYMLINK "${entry}")
		file(CHMOD "${entry}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
			GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
	endif()
endforeach()
execute_process(COMMAND touch -h -d "@$ENV{SOURCE_DATE_EPOCH}"
	"${CPACK_TEMPORARY_DIRECTORY}" ${staged} COMMAND_ERROR_IS_FATAL ANY)
