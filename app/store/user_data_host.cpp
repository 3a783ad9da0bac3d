/*
 * Supplies a host that opens no panel and touches no file: its calls return already finished
 * futures holding a failed answer, so callers need no separate path for a missing host.
 */
#include "store/user_data_host.h"

namespace keyquill {

namespace {

class AbsentUserDataHost final : public UserDataHost {
public:
    QFuture<HomeFolderAnswer> realHomeFolder() override {
        return QtFuture::makeReadyFuture(HomeFolderAnswer::failed(reason()));
    }
    QFuture<BackupSaveAnswer> saveBackup(QByteArray) override {
        return QtFuture::makeReadyFuture(BackupSaveAnswer::failed(reason()));
    }
    QFuture<BackupOpenAnswer> openBackup() override {
        return QtFuture::makeReadyFuture(BackupOpenAnswer::failed(reason()));
    }

private:
    static QString reason() { return QStringLiteral("no host serves the user's data"); }
};

} // namespace

std::shared_ptr<UserDataHost> absentUserDataHost() {
    // Created on the first call and shared by all callers; it holds no state.
    static const auto host = std::make_shared<AbsentUserDataHost>();
    return host;
}

} // namespace keyquill
