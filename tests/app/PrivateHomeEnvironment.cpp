// The editor's tests keep thumbnails and QSettings in a temporary folder of their own, never
// in the user's ~/.cache and ~/.config.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

namespace {

class PrivateHomeEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        m_folder = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(m_folder->isValid());
        qputenv("XDG_CACHE_HOME", (m_folder->path() + "/cache").toUtf8());
        qputenv("XDG_CONFIG_HOME", (m_folder->path() + "/config").toUtf8());
    }
    void TearDown() override { m_folder.reset(); }

private:
    std::unique_ptr<QTemporaryDir> m_folder;
};

[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new PrivateHomeEnvironment);

}  // namespace
