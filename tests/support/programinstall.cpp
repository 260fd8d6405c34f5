/*
 * Creates the parent directories, then links or copies the program; a failed link falls through to
 * the copy, whose own failure throws.
 */
#include "support/programinstall.h"

#include <system_error>

void installProgram(const std::filesystem::path& to, ProgramInstall how)
{
    std::filesystem::create_directories(to.parent_path());
    if(how == ProgramInstall::LinkWherePossible) {
        std::error_code error;
        std::filesystem::create_hard_link(KORVO_PROGRAM, to, error);
        if(!error)
            return;
    }
    std::filesystem::copy_file(KORVO_PROGRAM, to);
}
