#include "platform/WinsockErrors.h"

#include <cerrno>
#include <netdb.h>

namespace brenmar {

namespace {

struct WinsockError {
    int number;
    int posixErrno; // 0 when no errno stands for it
    const char* text;
};

// One row per Windows Sockets number the layer can report. EPIPE and ENOMEM are mapped
// separately below because their numbers already have a row of their own.
constexpr WinsockError Errors[] = {
    {10004, EINTR, "関数の呼び出しが中断されました。"},
    {10009, EBADF, "ソケットのハンドルが無効です。"},
    {10013, EACCES, "ソケットへのアクセスが許可されていません。"},
    {10014, EFAULT, "アドレスが無効です。"},
    {10022, EINVAL, "引数が無効です。"},
    {10024, EMFILE, "開いているソケットが多すぎます。"},
    {10035, EWOULDBLOCK, "操作をすぐには完了できません。"},
    {10036, EINPROGRESS, "操作を実行中です。"},
    {10037, EALREADY, "操作はすでに実行中です。"},
    {10038, ENOTSOCK, "ソケットではないものに対して操作しようとしました。"},
    {10039, EDESTADDRREQ, "宛先のアドレスが必要です。"},
    {10040, EMSGSIZE, "メッセージが長すぎます。"},
    {10041, EPROTOTYPE, "ソケットの種類に合わないプロトコルです。"},
    {10042, ENOPROTOOPT, "プロトコルのオプションが無効です。"},
    {10043, EPROTONOSUPPORT, "プロトコルがサポートされていません。"},
    {10044, ESOCKTNOSUPPORT, "ソケットの種類がサポートされていません。"},
    {10045, EOPNOTSUPP, "操作がサポートされていません。"},
    {10046, EPFNOSUPPORT, "プロトコル ファミリがサポートされていません。"},
    {10047, EAFNOSUPPORT, "アドレス ファミリがサポートされていません。"},
    {10048, EADDRINUSE, "アドレスはすでに使用されています。"},
    {10049, EADDRNOTAVAIL, "要求されたアドレスは使用できません。"},
    {10050, ENETDOWN, "ネットワークが停止しています。"},
    {10051, ENETUNREACH, "ネットワークに到達できません。"},
    {10052, ENETRESET, "ネットワークのリセットにより接続が切断されました。"},
    {10053, ECONNABORTED, "接続がこちら側で中止されました。"},
    {10054, ECONNRESET, "接続が相手側によってリセットされました。"},
    {10055, ENOBUFS, "バッファーの空きがありません。"},
    {10056, EISCONN, "ソケットはすでに接続されています。"},
    {10057, ENOTCONN, "ソケットが接続されていません。"},
    {10058, ESHUTDOWN, "送信を停止したソケットでは送信できません。"},
    {10059, ETOOMANYREFS, "参照が多すぎます。"},
    {10060, ETIMEDOUT, "相手側が一定時間内に応答しなかったため、接続できませんでした。"},
    {10061, ECONNREFUSED, "相手側のコンピューターに拒否されたため、接続できませんでした。"},
    {10062, ELOOP, "名前を変換できません。"},
    {10063, ENAMETOOLONG, "名前が長すぎます。"},
    {10064, EHOSTDOWN, "相手側のホストが停止しています。"},
    {10065, EHOSTUNREACH, "ホストに到達できません。"},
    {10107, 0, "システム呼び出しが失敗しました。"},
    {11001, 0, "そのようなホストは見つかりません。"},
    {11002, 0, "ホスト名を一時的に解決できません。しばらくしてからやり直してください。"},
    {11003, 0, "名前の検索中に回復できないエラーが発生しました。"},
    {11004, 0, "名前は有効ですが、要求された種類のデータがありません。"},
};

constexpr int SystemCallFailure = 10107;
constexpr int TryAgain = 11002;
constexpr int NoRecovery = 11003;
constexpr int NoData = 11004;

} // namespace

int WinsockErrorFromErrno(int posixErrno) {
    switch (posixErrno) {
    case EPIPE: // the connection can no longer send
        return 10058;
    case ENOMEM:
        return winsock::NoBuffers;
    default:
        break;
    }
    for (const WinsockError& error : Errors) {
        if (error.posixErrno != 0 && error.posixErrno == posixErrno) {
            return error.number;
        }
    }
    return SystemCallFailure;
}

int WinsockErrorFromLookup(int gaiError, int posixErrno) {
    switch (gaiError) {
    case EAI_NONAME:
        return winsock::HostNotFound;
    case EAI_AGAIN:
        return TryAgain;
    case EAI_NODATA:
    case EAI_ADDRFAMILY:
        return NoData;
    case EAI_MEMORY:
        return winsock::NoBuffers;
    case EAI_SYSTEM:
        return WinsockErrorFromErrno(posixErrno);
    default:
        return NoRecovery;
    }
}

std::string WinsockErrorText(int winsockError) {
    for (const WinsockError& error : Errors) {
        if (error.number == winsockError) {
            return error.text;
        }
    }
    return "不明なエラーです。";
}

std::string FailingCallMessage(int winsockError, std::string_view callName) {
    // Appended piece by piece: GCC 12 reports a false -Wrestrict for a chain of operator+.
    std::string message = "'";
    message.append(callName);
    message.append("' API でWindows ソケットエラー: ");
    message.append(WinsockErrorText(winsockError));
    message.append(" (");
    message.append(std::to_string(winsockError));
    message.append(")");
    return message;
}

namespace {

// The cause in a few words, for the numbers a user meets; the system's text without its full
// stop for the rest.
std::string Reason(int winsockError) {
    switch (winsockError) {
    case 10061:
        return "接続を拒否されました";
    case 10060:
        return "時間内に応答がありませんでした";
    case 10051:
    case 10065:
        return "経路がありません";
    case 10054:
        return "相手側がリセットしました";
    case 10053:
        return "接続が中止されました";
    case 10058:
        return "相手側が受信を終えています";
    case 11002:
        return "名前の検索が一時的に失敗しました";
    default:
        break;
    }
    std::string text = WinsockErrorText(winsockError);
    const std::string stop = "。";
    if (text.size() >= stop.size() &&
        text.compare(text.size() - stop.size(), stop.size(), stop) == 0) {
        text.resize(text.size() - stop.size());
    }
    return text;
}

} // namespace

std::string ReadableSocketError(int winsockError, std::string_view host, int port,
                                SocketStage stage) {
    std::string text(host);
    switch (stage) {
    case SocketStage::Lookup:
        if (winsockError == winsock::HostNotFound || winsockError == NoData) {
            return text + " が見つかりません";
        }
        return text + " を調べられません（" + Reason(winsockError) + "）";
    case SocketStage::Connect:
        return text + " のポート " + std::to_string(port) + " に接続できません（" +
               Reason(winsockError) + "）";
    case SocketStage::Established:
        break;
    }
    return text + " のポート " + std::to_string(port) + " との接続が切れました（" +
           Reason(winsockError) + "）";
}

} // namespace brenmar
