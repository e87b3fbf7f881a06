// The one reader of credentials and settings files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "core/Credentials.h"
#include "core/Exception.h"
#include "TempDir.h"

namespace fs = std::filesystem;

namespace {

class CredentialsFile : public ::testing::Test {
protected:
    // The text is written in binary so it lands exactly as given, and chmod then sets the
    // permission bits the test is about.
    std::string Write(const std::string& name, const std::string& text, mode_t mode) {
        const std::string path = dir_ + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        chmod(path.c_str(), mode);
        return path;
    }
    support::TempDir tmp_{"core_credentials"};
    std::string dir_ = tmp_.str();
};

}  // namespace

TEST_F(CredentialsFile, ParsesNamesWithoutRegardToCaseAndSkipsComments) {
    // Names match whatever their case and the spaces around them, so " user name = CONTADOR \r"
    // gives "CONTADOR". The value is split at the first '=' only, which is how "A=B=C" is kept
    // whole. Lines starting with # or ;, blank lines, lines without '=' and unknown names are all
    // skipped.
    const core::Credentials c = core::ParseCredentials(
        "# comment\n; comment\n\n  user name = CONTADOR \r\npassword=A=B=C\nROLE NAME=TARBO_USER\n"
        "Role Password=R29\nSERVER NAME=/srv/db\nno equals sign\nUNKNOWN=x\n");
    EXPECT_EQ(c.userName, "CONTADOR");
    EXPECT_EQ(c.password, "A=B=C");
    EXPECT_EQ(c.roleName, "TARBO_USER");
    EXPECT_EQ(c.rolePassword, "R29");
    EXPECT_EQ(c.serverName, "/srv/db");
}

TEST_F(CredentialsFile, WrittenPrivateAndReadBack) {
    const std::string path = dir_ + "/credentials";
    // WriteCredentials must leave the file readable by its owner only (0600). FindCredentials
    // looks through the folder for the user name without regard to case.
    core::WriteCredentials(path, {"CONTADOR", "SENHA=COM=IGUAL", "TARBO_USER", "ROLE29"}, "written by a test");
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const core::Credentials c = core::ReadCredentials(path);
    EXPECT_EQ(c.password, "SENHA=COM=IGUAL");
    core::Credentials found;
    EXPECT_TRUE(core::FindCredentials(dir_, "contador", found));
    EXPECT_FALSE(core::FindCredentials(dir_, "OUTRO", found));
}

TEST_F(CredentialsFile, SharedOrOddFilesAreRefusedNamingTheFile) {
    // Mode 0644 lets others read the file, so reading it throws a message that names the path and
    // the chmod that fixes it.
    const std::string shared = Write("credentials", "USER NAME=A\nPASSWORD=pw\nROLE PASSWORD=rp\n", 0644);
    try {
        core::ReadCredentials(shared);
        ADD_FAILURE() << "a file others may read was accepted";
    } catch (const core::Exception& e) {
        EXPECT_EQ(std::string(e.what()), "The credentials file " + shared +
                                             " may be read or changed by other users (mode 0644); make it private: "
                                             "chmod 600 " +
                                             shared);
    }
    core::Credentials found;
    EXPECT_THROW(core::FindCredentials(dir_, "A", found), core::Exception);
    // Where the caller asks for it, such a file counts without its passwords.
    bool dropped = false;
    // DropPasswords accepts the shared file, keeps the user name, empties both passwords and
    // reports the drop through the flag.
    const core::Credentials c = core::ReadCredentials(shared, core::SharedFile::DropPasswords, &dropped);
    EXPECT_TRUE(dropped);
    EXPECT_EQ(c.userName, "A");
    EXPECT_TRUE(c.password.empty() && c.rolePassword.empty());

    // A 70000-byte file, a folder and a missing path are each refused with core::Exception.
    EXPECT_THROW(core::ReadCredentials(Write("big", std::string(70000, 'x'), 0600)), core::Exception);
    EXPECT_THROW(core::ReadCredentials(dir_), core::Exception);  // a folder
    EXPECT_THROW(core::ReadCredentials(dir_ + "/missing"), core::Exception);
}
