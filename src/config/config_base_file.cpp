/*
 * Keeps a configuration tree in one block file: block 0 is the header, block 1 starts the root
 * part, and every part or collection is a chain of linked blocks. Opening a node reads its whole
 * chain into a TCbNode; handles are indexes into a slot table, and handles on the same block share
 * that node. Edits change the bytes in memory, WriteNode spreads them over the blocks, at the
 * latest when the node is closed, and the file is saved at Close or before an atomic unit.
 */
#include "config/config_base_file.h"

#include "common/app_exception.h"
#include "common/prompts.h"
#include "config/config_messages.h"
#include "config/config_text.h"
#include "config/dat_path.h"
#include "config/store_environment.h"
#include "platform/base/cp1251.h"
#include "platform/base/sysutils.h"
#include "platform/os/system_error.h"

#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

using namespace ConfigText;

namespace {

constexpr quint16 kMagic = 0x4243;
constexpr qint16 kFormatVersion = 2;
constexpr int kMinBlockSize = 32;
// The size is stored in 16 bits and read back as signed, so 32767 is the largest one that stays
// positive.
constexpr int kMaxBlockSize = 32767;
constexpr int kMaxChainBlocks = 32767;
// Block numbers have 16 bits and 0 ends a chain, so 1 to 65535 can be used besides the header
// block.
constexpr quint32 kMaxBlockNumber = 65535;
constexpr int kMaxNameBytes = 255;

// Numbers are little-endian and can start at any offset, since names and values of odd length
// stand between them. They go through these helpers and not through pointer casts.
quint16 U16(const char* p) { return qFromLittleEndian<quint16>(p); }
qint16 I16(const char* p) { return qFromLittleEndian<qint16>(p); }
qint32 I32(const char* p) { return qFromLittleEndian<qint32>(p); }
void PutU16(char* p, quint16 v) { qToLittleEndian(v, p); }
void PutI32(char* p, qint32 v) { qToLittleEndian(v, p); }

// The first block of a chain carries bs - 8 data bytes, each further one bs - 2, and an empty node
// still owns one block. With bs = 32 that is 24 and 30: length 24 gives 59 / 30 = 1 block, length
// 25 gives 60 / 30 = 2, length 55 gives 90 / 30 = 3.
qint64 ChainBlocks(qint64 length, int bs)
{
    return std::max<qint64>(1, (length + bs + 3) / (bs - 2));
}

// Folds only a to z, so Cyrillic letters of different case make different names. The caller must
// compare the lengths first, because b.size() bytes of a are read.
bool SameName(const char* a, const QByteArray& b)
{
    for (qsizetype i = 0; i < b.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'a' && x <= 'z') x -= 32;
        if (y >= 'a' && y <= 'z') y -= 32;
        if (x != y) return false;
    }
    return true;
}

// The offset of the entry of that name in a part's bytes; -1 when there is none.
qint32 FindEntry(const TCbNode& part, const QByteArray& bytes)
{
    // An entry is the part's block number (2 bytes), the collection's block number (2), the name
    // length (2) and the name, so "ABC" takes 9 bytes. The walk needs no bounds checks because
    // ReadChain has already checked the layout.
    for (qint32 pos = 0; pos < part.Length();) {
        const char* e = part.data.data() + pos;
        const qint16 n = I16(e + 4);
        if (n == bytes.size() && SameName(e + 6, bytes)) return pos;
        pos += 6 + n;
    }
    return -1;
}

// One countdown for all stores of the program: a value n > 0 makes the n-th change from now fail,
// 0 or less turns this off.
int& FailChangeAt()
{
    static int n = 0;
    return n;
}

// Shows a store message about the file `path` and ends the action silently.
[[noreturn]] void ShowFileError(const char* text, const QString& path)
{
    QString message = Text(text);
    message.replace(QLatin1String("%s"), path);
    GetPrompts().Message(TMsgKind::Error, ApplicationTitle(), message, mbOK, mrOk);
    Abort();
}

// A save the file system refused: the file and the cause.
[[noreturn]] void ShowSaveError(const QString& path, int error)
{
    QString message = Text(kStoreSaveFailed);
    message.replace(QLatin1String("%s"), path);
    message.replace(QLatin1String("%c"), SystemErrorText(error));
    GetPrompts().Message(TMsgKind::Error, ApplicationTitle(), message, mbOK, mrOk);
    Abort();
}

}  // namespace

namespace {
// A count and not a flag, so that nested TDatDamageRaises objects keep the raising on until the
// last one is gone.
int g_damageRaises = 0;
}  // namespace

TDatDamageRaises::TDatDamageRaises() { ++g_damageRaises; }
TDatDamageRaises::~TDatDamageRaises() { --g_damageRaises; }

// Does not return: while a TDatDamageRaises object lives it throws EDatDamaged without a message,
// otherwise it shows the message and aborts the action. The checks in this store rely on that and
// go straight on to use the value they have tested.
void ShowDatFileError()
{
    if (g_damageRaises > 0) throw EDatDamaged(Text(kDatFileError));
    GetPrompts().Message(TMsgKind::Error, ApplicationTitle(), Text(kDatFileError), mbOK, mrOk);
    Abort();
}

// Builds the wording for a store kind. The result is 0 for an unknown kind, with only the opening
// words in text, 1 for a known one, and 2 for reports that could not be opened when the caller
// does not ask to create them.
int DescribeStoreKind(const QString& kind, TKindForm form, bool askToCreate, QString& text)
{
    const bool wrongKind = form == TKindForm::Descriptions;
    text = Text(wrongKind ? kDescriptions : kWithDescriptions);
    const StoreKind* known = FindStoreKind(kind);
    if (!known) return 0;
    const QString k = QLatin1String(known->kind);
    // This kind has complete texts of its own, so they replace the opening words instead of
    // following them.
    if (k == u"EM") {
        text = Text(wrongKind ? kPlacesWrongKind : kPlacesMissing);
        return 1;
    }
    text += Text(known->words);
    if (!wrongKind) return 1;
    if (k == u"RE") {
        text += Text(askToCreate ? kReportsNoWrite : kReportsNotLoaded);
        return askToCreate ? 1 : 2;
    }
    if (k == u"SC") text += Text(kScreenWizardOff);
    if (k == u"PR") text += Text(kPrintWizardOff);
    return 1;
}

TConfigBaseFile::TConfigBaseFile() = default;

// An exception that leaves a destructor would end the program, so failures of Close stop here.
TConfigBaseFile::~TConfigBaseFile()
{
    // The facade closes first; a direct user that did not still gets its changes saved.
    try {
        Close();
    } catch (const std::exception&) {
    }
}

// The set of free blocks describes the file that was open, so it goes together with the nodes and
// is built again on demand.
void TConfigBaseFile::ResetNodes()
{
    for (CB_OBJECT& o : nodes_) o = CB_OBJECT();
    freeSet_.clear();
    freeKnown_ = false;
}

// Gives the slot itself whether or not a node is open in it; null only for a handle outside the
// table.
void* TConfigBaseFile::GetNodeBuffer(int handle)
{
    if (handle < 0 || handle >= kMaxNodes) return nullptr;
    return &nodes_[static_cast<size_t>(handle)];
}

// Needs the first ten bytes of the file: after the magic come the format version at offset 2, the
// block size at 4, the highest block number in use at 6 and the head of the free list at 8.
void TConfigBaseFile::LoadHead(const char* head)
{
    version_ = I16(head + 2);
    blockSize_ = I16(head + 4);
    highest_ = U16(head + 6);
    freeHead_ = U16(head + 8);
}

bool TConfigBaseFile::Create(const QString& name) { return CreateFile(name, -1); }

// The store that was open is closed first, even if the new path is then refused.
bool TConfigBaseFile::CreateFile(const QString& name, int blockSize)
{
    Close();
    const QString resolved = ResolveDatPath(name);
    const QString path = MapDatFilePath(resolved);
    if (path.isEmpty()) {
        GetPrompts().Message(TMsgKind::Error, ApplicationTitle(),
                             Text(kPathOutsideInstallation) + resolved, mbOK, mrOk);
        return false;
    }
    return CreateAt(path, blockSize, 0, {});
}

// Writes a new store and leaves it open with its root in slot 0. A negative blockSize means the
// default, a size below 32 becomes 32, and one above 32767 is refused.
bool TConfigBaseFile::CreateAt(const QString& path, int blockSize, quint8 version,
                               const QByteArray& kind)
{
    const int bs = blockSize < 0 ? kDefaultDatBlockSize : std::max(blockSize, kMinBlockSize);
    if (bs > kMaxBlockSize) return false;
    // Block 0 with the header and block 1 with the empty root, written as one.
    QByteArray image(2 * bs, '\0');
    char* h = image.data();
    PutU16(h, kMagic);
    PutU16(h + 2, kFormatVersion);
    PutU16(h + 4, static_cast<quint16>(bs));
    // Block 1 is the highest in use and the free list is empty. The zeros in block 1 are already a
    // valid empty chain: link 0 and length 0.
    PutU16(h + 6, 1);
    PutU16(h + 8, 0);
    h[10] = static_cast<char>(version);
    // The header has two bytes for the kind; a shorter kind leaves zeros, which GetSign takes as
    // its end.
    for (int i = 0; i < 2 && i < kind.size(); ++i) h[11 + i] = kind[i];
    const TDatBlockFile::Result r = file_.Create(path, image);
    if (r == TDatBlockFile::Result::ForeignJournal) {
        ShowForeignJournal(path);
        return false;
    }
    if (r == TDatBlockFile::Result::Locked) {
        QString message = Text(kDatFileError);
        if (file_.LastRefusal() == TDatBlockFile::Refusal::ReadOnly) message = Text(kStoreReadOnly);
        if (file_.LastRefusal() == TDatBlockFile::Refusal::OtherSession) message = Text(kStoreWrittenElsewhere);
        message.replace(QLatin1String("%s"), path);
        GetPrompts().Message(TMsgKind::Error, ApplicationTitle(), message, mbOK, mrOk);
        return false;
    }
    if (r != TDatBlockFile::Result::Ok) return false;
    file_.SetBlockSize(bs);
    LoadHead(h);
    std::memcpy(sign_, h + 10, 3);
    signRead_ = true;
    block_.assign(static_cast<size_t>(bs), '\0');
    auto root = std::make_shared<TCbNode>();
    root->blocks = {1};
    // Slot 0 holds the root while the store is open, so handle 0 and a negative parent both mean
    // the root.
    nodes_[0].name = QStringLiteral("0");
    nodes_[0].kind = 0;
    nodes_[0].node = std::move(root);
    return true;
}

bool TConfigBaseFile::Open(const QString& name, bool askToCreate, const QString& kind)
{
    return Open(name, askToCreate, kind, -1);
}

// Opens the file, or creates it where askToCreate and the user allow, then checks the header,
// compares the stored kind with the wanted one and loads the root. The blockSize argument matters
// only for a new file; an existing one brings its own.
bool TConfigBaseFile::Open(const QString& name, bool askToCreate, const QString& kind,
                           int blockSize)
{
    Close();
    const QString resolved = ResolveDatPath(name);
    const QString path = MapDatFilePath(resolved);
    Prompts& prompts = GetPrompts();
    const QString title = ApplicationTitle();
    if (path.isEmpty()) {
        prompts.Message(TMsgKind::Error, title, Text(kPathOutsideInstallation) + resolved, mbOK,
                        mrOk);
        return false;
    }
    const TDatBlockFile::Result r = file_.Open(path);
    if (r == TDatBlockFile::Result::ForeignJournal) {
        ShowForeignJournal(path);
        return false;
    }
    if (r == TDatBlockFile::Result::Locked || r == TDatBlockFile::Result::Failed) {
        prompts.Message(TMsgKind::Error, title, Text(kDatFileError), mbOK, mrOk);
        return false;
    }
    if (r == TDatBlockFile::Result::CannotOpen) {
        // Without askToCreate the caller gets a plain false and no message, so it can deal with
        // the missing file itself.
        if (!askToCreate) return false;
        QString text;
        if (DescribeStoreKind(kind, TKindForm::WithDescriptions, askToCreate, text) != 0)
            text += Text(kKindLineEnd);
        const QString message = Text(kCannotOpenFile) + text + path;
        bool create = false;
        // The configuration store is created without a question. For other stores only an
        // administrator is asked; another user just gets the message.
        if (name.toUpper().contains(QLatin1String(kConfigDatName))) {
            create = true;
        } else if (CurrentUserKind() == ukAdministrator) {
            create = prompts.Message(TMsgKind::Confirmation, title, message + Text(kAskCreateEmpty),
                                     mbYes | mbNo, mrYes) == mrYes;
        } else {
            prompts.Message(TMsgKind::Error, title, message, mbOK, mrOk);
        }
        if (!create) return false;
        // A blank kind leaves the sign empty with version 0. Otherwise the low byte of the program
        // version goes in, as the sign has one byte for it.
        const QByteArray k = ToCp1251(kind.trimmed().isEmpty() ? QString() : kind);
        const quint8 version = static_cast<quint8>(ParseProgramVersion(ProgramVersionText()) & 0xFF);
        return CreateAt(path, blockSize, k.isEmpty() ? 0 : version, k);
    }

    char head[13] = {};
    const qint64 got = file_.ReadSaved(0, head, sizeof head);
    const int bs = got >= 10 ? I16(head + 4) : 0;
    // Ten bytes are enough to open a store; the three sign bytes behind them may be absent, which
    // signRead_ records. A block size above 32767 reads as negative and so fails the minimum
    // check.
    if (got < 10 || U16(head) != kMagic || I16(head + 2) != kFormatVersion || bs < kMinBlockSize) {
        QString message = Text(kFileDamaged);
        message.replace(QLatin1String("%s"), path);
        prompts.Message(TMsgKind::Error, title, message, mbOK, mrOk);
        return false;
    }
    LoadHead(head);
    signRead_ = got == 13;
    std::memcpy(sign_, head + 10, 3);
    file_.SetBlockSize(blockSize_);
    // ReadChain reads whole blocks into this buffer, so it must have the file's block size before
    // the root is loaded.
    block_.assign(static_cast<size_t>(blockSize_), '\0');

    if (!kind.isEmpty()) {
        quint8 storedVersion = 0;
        QString stored;
        GetSign(storedVersion, stored);
        // A store with a blank kind is accepted whatever kind is wanted; only a different stored
        // kind is refused.
        if (!stored.trimmed().isEmpty() && stored != kind) {
            QString text;
            const int known = DescribeStoreKind(kind, TKindForm::Descriptions, askToCreate, text);
            if (known == 0) text += Text(kWrongFormat);
            if (known == 2) throw Exception(Text(kFileHasNo) + text);
            prompts.Message(TMsgKind::Error, title,
                            Text(kCannotOpenFile) + path + Text(kFileHasNoAfterPath) + text, mbOK,
                            mrOk);
            return false;
        }
    }
    auto root = std::make_shared<TCbNode>();
    ReadChain(1, 0, *root);
    nodes_[0].name = QStringLiteral("0");
    nodes_[0].kind = 0;
    nodes_[0].node = std::move(root);
    return true;
}

// Writes back every open node, saves the file and empties the slots. An abort in one node does not
// stop the others and is passed on only after the file is closed.
void TConfigBaseFile::Close()
{
    if (!file_.IsOpen()) {
        ResetNodes();
        return;
    }
    bool failed = false;
    for (int i = 0; i < kMaxNodes; ++i) {
        if (!nodes_[static_cast<size_t>(i)].IsOpen()) continue;
        try {
            CloseNode(i, nodes_[static_cast<size_t>(i)].kind);
        } catch (const EAbort&) {
            failed = true;
        }
        // When CloseNode aborts it leaves the slot filled, so the slot is emptied here in either
        // case.
        nodes_[static_cast<size_t>(i)] = CB_OBJECT();
    }
    // What could be written back is saved even when one node failed: it was shown already.
    const QString path = file_.Path();
    const bool saved = file_.Save();
    // The error code is taken before the file is closed, because closing may change errno. With 0
    // there is no system cause to show, and the general message is used.
    const int error = saved ? 0 : errno;
    file_.Close();
    ResetNodes();
    if (failed) Abort();
    if (!saved) error ? ShowSaveError(path, error) : ShowDatFileError();
}

void TConfigBaseFile::ShowForeignJournal(const QString& path)
{
    QString message = Text(kForeignJournal);
    message.replace(QLatin1String("%s"), path);
    message.replace(QLatin1String("%j"), QFileInfo(path).canonicalFilePath() + QStringLiteral("-journal"));
    GetPrompts().Message(TMsgKind::Error, ApplicationTitle(), message, mbOK, mrOk);
}

// Comes before the first change of an action: it makes the file writable or ends the action with
// the reason. ShowFileError does not return, so the cases need no break.
void TConfigBaseFile::Touch()
{
    if (file_.MakeWritable()) return;
    switch (file_.LastRefusal()) {
    case TDatBlockFile::Refusal::ReadOnly: ShowFileError(kStoreReadOnly, file_.Path());
    case TDatBlockFile::Refusal::OtherSession: ShowFileError(kStoreWrittenElsewhere, file_.Path());
    case TDatBlockFile::Refusal::Unfinished: ShowFileError(kStoreSaveUnfinished, file_.Path());
    default: ShowDatFileError();
    }
}

// The reload replaces the bytes and block lists of open nodes, so offsets and pointers into a node
// taken before this call must not be used after it.
void TConfigBaseFile::Refresh()
{
    if (!file_.Stale()) return;
    // Another store of the program saved the file: this one goes on from what it saved.
    file_.Resync();
    ReloadSaved();
}

// Tells whether all pending changes will find their blocks, so that an edit can be refused before
// it alters anything. With bs = 32, a one-block node grown to 60 bytes needs 95 / 30 = 3 blocks
// and so adds 2 to the need. A node that will shrink counts as 0, not as a gain.
bool TConfigBaseFile::HasRoom(const TCbNode& grown, qint64 newLength, qint64 newNodes)
{
    // The blocks still to be taken by every changed node, this one at its new length.
    qint64 need = newNodes;
    std::vector<const TCbNode*> counted;
    for (const CB_OBJECT& o : nodes_) {
        if (!o.IsOpen() || o.node->stale) continue;
        const TCbNode* n = o.node.get();
        // Several handles can share one node, which must be counted once.
        if (std::find(counted.begin(), counted.end(), n) != counted.end()) continue;
        counted.push_back(n);
        if (n != &grown && !n->changed) continue;
        const qint64 length = n == &grown ? newLength : n->Length();
        need += std::max<qint64>(0, ChainBlocks(length, blockSize_) - static_cast<qint64>(n->blocks.size()));
    }
    qint64 have = static_cast<qint64>(kMaxBlockNumber) - highest_;
    // The free list is walked only when the unused numbers above highest_ are not enough, since
    // the walk reads every free block.
    if (need <= have) return true;
    KnowFreeList();
    have += std::count(freeSet_.begin(), freeSet_.end(), true);
    return need <= have;
}

// Turns a handle into its open node and refuses one that is out of range, closed, of the other
// kind or on a deleted node. Refresh runs first, so the caller works on the current bytes.
CB_OBJECT& TConfigBaseFile::GetNode(int handle, quint8 kind)
{
    Refresh();
    if (handle < 0 || handle >= kMaxNodes) ShowDatFileError();
    CB_OBJECT& o = nodes_[static_cast<size_t>(handle)];
    if (!o.IsOpen() || o.kind != kind || o.node->stale) ShowDatFileError();
    return o;
}

// Gives -1 when all slots are taken. The lowest empty slot is used again at once, so a handle kept
// after closing may soon mean another node.
int TConfigBaseFile::FreeSlot() const
{
    for (int i = 0; i < kMaxNodes; ++i) {
        if (!nodes_[static_cast<size_t>(i)].IsOpen()) return i;
    }
    return -1;
}

// The data that the longest allowed chain can hold: with bs = 32 that is 24 + 32766 * 30 = 983004
// bytes.
qint32 TConfigBaseFile::MaxNodeLength() const
{
    const qint64 max = static_cast<qint64>(blockSize_ - 8) +
                       static_cast<qint64>(kMaxChainBlocks - 1) * (blockSize_ - 2);
    return static_cast<qint32>(std::min<qint64>(max, 0x7FFFFFFF));
}

// Follows the chain from its first block and joins the data into node.data. The length in the
// first block fixes how many blocks there must be; a chain that ends early, runs on, passes
// highest_ or meets itself is reported as damage.
void TConfigBaseFile::ReadChain(quint16 first, quint8 kind, TCbNode& node)
{
    const int bs = blockSize_;
    char* buf = block_.data();
    if (first == 0 || first > highest_) ShowDatFileError();
    if (file_.ReadBlock(first, 0, buf, bs) != bs) ShowDatFileError();
    const qint32 length = I32(buf + 4);
    if (length < 0) ShowDatFileError();
    const qint64 count = ChainBlocks(length, bs);
    if (count > kMaxChainBlocks || count > highest_) ShowDatFileError();
    node.kind = kind;
    node.changed = false;
    node.stale = false;
    node.blocks.clear();
    node.blocks.push_back(first);
    node.data.clear();
    // The blocks have not confirmed the length yet, so at most 1 MiB is reserved on its word;
    // longer data grows as it is read.
    node.data.reserve(static_cast<size_t>(std::min<qint64>(length, 1 << 20)));
    qint32 copied = std::min(length, bs - 8);
    node.data.insert(node.data.end(), buf + 8, buf + 8 + copied);
    quint16 next = U16(buf);
    std::vector<bool> seen;
    while (copied < length) {
        if (next == 0 || next > highest_ || static_cast<qint64>(node.blocks.size()) >= count)
            ShowDatFileError();
        // A short chain is simply searched for a repeated block. From 8 blocks on, one bit per
        // block number keeps the check from growing with the square of the chain length.
        if (seen.empty() && node.blocks.size() >= 8) {
            seen.assign(static_cast<size_t>(highest_) + 1, false);
            for (quint16 b : node.blocks) seen[b] = true;
        }
        const bool repeated = seen.empty()
            ? std::find(node.blocks.begin(), node.blocks.end(), next) != node.blocks.end()
            : static_cast<bool>(seen[next]);
        if (repeated) ShowDatFileError();
        if (!seen.empty()) seen[next] = true;
        if (file_.ReadBlock(next, 0, buf, bs) != bs) ShowDatFileError();
        node.blocks.push_back(next);
        const qint32 n = std::min(length - copied, bs - 2);
        node.data.insert(node.data.end(), buf + 2, buf + 2 + n);
        copied += n;
        next = U16(buf);
    }
    // The last block of a chain with data must have link 0. The link of an empty node is not
    // looked at.
    if (length != 0 && next != 0) ShowDatFileError();
    // The structure is checked once here, so that every later walk can trust it.
    qint32 pos = 0;
    const char* d = node.data.data();
    if (kind == 0) {
        while (pos < length) {
            // A part must consist of whole entries: six fixed bytes, then a name that ends inside
            // the data.
            if (length - pos < 6) ShowDatFileError();
            const qint16 n = I16(d + pos + 4);
            if (n < 0 || length - pos - 6 < n) ShowDatFileError();
            pos += 6 + n;
        }
    } else {
        Prop p;
        while (pos < length) {
            if (!DecodeProperty(node, pos, p)) ShowDatFileError();
            pos += p.headerSize + p.size;
        }
    }
}

// Writes only the first ten bytes, so the sign at offsets 10 to 12 stays. It must follow
// AllocBlock and FreeBlock, which change highest_ and freeHead_ in memory only.
void TConfigBaseFile::WriteHeader()
{
    char head[10];
    PutU16(head, kMagic);
    PutU16(head + 2, static_cast<quint16>(version_));
    PutU16(head + 4, static_cast<quint16>(blockSize_));
    PutU16(head + 6, highest_);
    PutU16(head + 8, freeHead_);
    file_.WriteHead(0, head, 10);
}

// Walks the free list once and sets a bit for each block in it. A free block has the next free
// number in its first two bytes and length 0 at offset 4; a block met twice or one with a length
// is damage.
void TConfigBaseFile::KnowFreeList()
{
    if (freeKnown_) return;
    freeSet_.assign(static_cast<size_t>(highest_) + 1, false);
    char buf[8];
    for (quint16 b = freeHead_; b != 0;) {
        if (b > highest_ || freeSet_[b]) ShowDatFileError();
        if (file_.ReadBlock(b, 0, buf, 8) != 8 || I32(buf + 4) != 0) ShowDatFileError();
        freeSet_[b] = true;
        b = U16(buf);
    }
    freeKnown_ = true;
}

// Takes the head of the free list or, when the list is empty, the next number after the highest
// one. The link of the taken block becomes the new head.
quint16 TConfigBaseFile::AllocBlock()
{
    if (freeHead_ != 0) {
        KnowFreeList();
        const quint16 b = freeHead_;
        char buf[8];
        if (file_.ReadBlock(b, 0, buf, 8) != 8 || I32(buf + 4) != 0) ShowDatFileError();
        freeHead_ = U16(buf);
        freeSet_[b] = false;
        return b;
    }
    if (highest_ >= kMaxBlockNumber) ShowDatFileError();
    ++highest_;
    // The set must reach up to highest_, because FreeBlock looks a block up in it after checking
    // only against highest_.
    if (freeKnown_) freeSet_.resize(static_cast<size_t>(highest_) + 1, false);
    return highest_;
}

// Puts the block at the head of the free list, so the block freed last is given out first. A block
// freed twice would make a loop in the list, so it is refused.
void TConfigBaseFile::FreeBlock(quint16 block)
{
    if (block == 0 || block > highest_) ShowDatFileError();
    // The set is built while the list does not yet contain this block; built later, it would show
    // the block as free already.
    KnowFreeList();
    if (freeSet_[block]) ShowDatFileError();
    // Only the link and the empty length change; the rest of the block keeps its bytes.
    char* p = file_.WritableBlockPart(block, 0, 8);
    PutU16(p, freeHead_);
    PutU16(p + 2, 0);
    PutI32(p + 4, 0);
    freeHead_ = block;
    freeSet_[block] = true;
}

// Spreads the node's bytes over its chain. The number of blocks is settled first, because each
// block stores the number of the next. Blocks are added and dropped only at the end, so the first
// block, by which the parent's entry and OpenNodeAt know the node, stays the same.
void TConfigBaseFile::WriteNode(TCbNode& node)
{
    // The blocks of a deleted node may belong to another node by now, so a stale node must not be
    // written.
    if (!node.changed || node.stale) return;
    Touch();
    const int bs = blockSize_;
    const qint32 length = node.Length();
    const qint64 count = ChainBlocks(length, bs);
    if (count > kMaxChainBlocks) ShowDatFileError();
    const auto have = static_cast<qint64>(node.blocks.size());
    if (count > have) {
        for (qint64 i = have; i < count; ++i) node.blocks.push_back(AllocBlock());
        WriteHeader();
    } else if (count < have) {
        for (qint64 i = count; i < have; ++i) FreeBlock(node.blocks[static_cast<size_t>(i)]);
        node.blocks.resize(static_cast<size_t>(count));
        WriteHeader();
    }
    const char* src = node.data.data();
    qint32 done = 0;
    for (size_t i = 0; i < node.blocks.size(); ++i) {
        // Every byte of the block is written below.
        char* b = file_.WritableBlock(node.blocks[i], true);
        PutU16(b, i + 1 < node.blocks.size() ? node.blocks[i + 1] : 0);
        int at = 2;
        if (i == 0) {
            PutU16(b + 2, 0);
            PutI32(b + 4, length);
            at = 8;
        }
        // With bs = 32 and 40 bytes of data, the first block takes 24 and the second the other 16,
        // followed by 14 zeros.
        const qint32 n = std::min(length - done, bs - at);
        if (n > 0) std::memcpy(b + at, src + done, static_cast<size_t>(n));
        std::memset(b + at + n, 0, static_cast<size_t>(bs - at - n));
        done += n;
    }
    node.changed = false;
}

// Writes the node and empties the slot. WriteNode skips a deleted node, so its handle can still be
// closed. A node shared with other handles lives on in their slots.
void TConfigBaseFile::CloseNode(int handle, quint8 kind)
{
    if (handle < 0 || handle >= kMaxNodes) ShowDatFileError();
    CB_OBJECT& o = nodes_[static_cast<size_t>(handle)];
    if (!o.IsOpen() || o.kind != kind) ShowDatFileError();
    WriteNode(*o.node);
    o = CB_OBJECT();
}

// Gives the node that is already open on this block, if there is one. Two copies of the same chain
// would overwrite each other's changes, and the blocks may lack edits that the open node still
// holds in memory.
std::shared_ptr<TCbNode> TConfigBaseFile::OpenNodeAt(quint16 block, quint8 kind)
{
    for (const CB_OBJECT& o : nodes_) {
        if (o.IsOpen() && !o.node->stale && o.node->blocks.front() == block) {
            if (o.node->kind != kind) ShowDatFileError();
            return o.node;
        }
    }
    auto node = std::make_shared<TCbNode>();
    ReadChain(block, kind, *node);
    return node;
}

// Finds or creates a child and gives its handle, or -1 when it is missing and create is off. One
// entry can hold a part and a collection of the same name, so the block number is read at offset 2
// * kind: 0 for the part, 2 for the collection.
int TConfigBaseFile::OpenNode(int parent, const QString& name, bool create, quint8 kind)
{
    if (parent < 0) parent = 0;
    CB_OBJECT& p = GetNode(parent, 0);
    TCbNode& pn = *p.node;
    QByteArray bytes = ToCp1251(name);
    // The name is cut at a zero character, so a name that begins with one counts as empty.
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0) bytes.truncate(zero);
    QString slotName = name;
    qint32 entry = -1;
    if (bytes.isEmpty()) {
        if (!create) return -1;
        // A fresh "$" name: one more than the largest number among such names.
        qint64 max = 0;
        for (qint32 pos = 0; pos < pn.Length();) {
            const char* e = pn.data.data() + pos;
            const qint16 n = I16(e + 4);
            // At most 15 digits are read, which fits 64 bits, and reading stops at the first other
            // character. So "$3", "$12" and "$7a" count as 3, 12 and 7, and the new name is "$13".
            if (n >= 2 && n <= 16 && e[6] == '$') {
                qint64 v = 0;
                for (int i = 7; i < 6 + n && e[i] >= '0' && e[i] <= '9'; ++i) v = v * 10 + (e[i] - '0');
                max = std::max(max, v);
            }
            pos += 6 + n;
        }
        bytes = '$' + QByteArray::number(max + 1);
        slotName = QString::fromLatin1(bytes);
    } else {
        for (qint32 pos = 0; pos < pn.Length();) {
            const char* e = pn.data.data() + pos;
            const qint16 n = I16(e + 4);
            if (n == bytes.size() && SameName(e + 6, bytes)) {
                entry = pos;
                break;
            }
            pos += 6 + n;
        }
        if (entry >= 0) {
            const quint16 block = U16(pn.data.data() + entry + 2 * kind);
            // Block 0 means that the entry has only a child of the other kind; a new child then
            // uses this entry again.
            if (block != 0) {
                const int slot = FreeSlot();
                if (slot < 0) ShowDatFileError();
                std::shared_ptr<TCbNode> node = OpenNodeAt(block, kind);
                CB_OBJECT& o = nodes_[static_cast<size_t>(slot)];
                o.name = name;
                o.kind = kind;
                o.node = std::move(node);
                return slot;
            }
        }
        if (!create) return -1;
        if (bytes.size() > kMaxNameBytes) ShowDatFileError();
    }
    // Everything that can refuse is checked before the tree changes.
    const int slot = FreeSlot();
    if (slot < 0) ShowDatFileError();
    // A new entry adds 6 bytes and the name, a reused one adds nothing. The 1 passed to HasRoom is
    // the first block of the child itself.
    const qint64 parentLength = pn.Length() + (entry < 0 ? 6 + bytes.size() : 0);
    if (parentLength > MaxNodeLength() || !HasRoom(pn, parentLength, 1)) ShowFileError(kStoreFull, file_.Path());
    CountChange();
    Touch();
    if (entry < 0) {
        entry = pn.Length();
        pn.data.resize(static_cast<size_t>(entry) + 6 + static_cast<size_t>(bytes.size()));
        char* e = pn.data.data() + entry;
        PutU16(e, 0);
        PutU16(e + 2, 0);
        PutU16(e + 4, static_cast<quint16>(bytes.size()));
        std::memcpy(e + 6, bytes.constData(), static_cast<size_t>(bytes.size()));
    }
    const quint16 block = AllocBlock();
    // The address is worked out again from the offset, because resize may have moved the bytes.
    PutU16(pn.data.data() + entry + 2 * kind, block);
    // The parent goes to its blocks when it is closed or the unit is saved, like every
    // changed node; writing it at each new entry would copy a long part once per entry.
    pn.changed = true;
    WriteHeader();
    auto node = std::make_shared<TCbNode>();
    node->kind = kind;
    // Nothing of this node is in its block yet, so even a node that stays empty has to go through
    // WriteNode.
    node->changed = true;
    node->blocks = {block};
    CB_OBJECT& o = nodes_[static_cast<size_t>(slot)];
    o.name = slotName;
    o.kind = kind;
    o.node = std::move(node);
    return slot;
}

// Clears the child's block number in the entry and frees its tree. The entry itself goes only when
// the other number is 0 too, so deleting a part keeps a collection of the same name.
bool TConfigBaseFile::DeleteNode(int parent, const QString& name, quint8 kind)
{
    if (parent < 0) parent = 0;
    CB_OBJECT& p = GetNode(parent, 0);
    TCbNode& pn = *p.node;
    const QByteArray bytes = ToCp1251(name);
    qint32 entry = -1;
    qint16 n = 0;
    for (qint32 pos = 0; pos < pn.Length();) {
        const char* e = pn.data.data() + pos;
        n = I16(e + 4);
        if (n == bytes.size() && SameName(e + 6, bytes)) {
            entry = pos;
            break;
        }
        pos += 6 + n;
    }
    if (entry < 0) return false;
    CountChange();
    Touch();
    char* e = pn.data.data() + entry;
    const quint16 block = U16(e + 2 * kind);
    PutU16(e + 2 * kind, 0);
    if (U16(e) == 0 && U16(e + 2) == 0) {
        const size_t size = 6 + static_cast<size_t>(n);
        pn.data.erase(pn.data.begin() + entry, pn.data.begin() + entry + static_cast<qint32>(size));
    }
    pn.changed = true;
    // The parent is written without the child before the child's blocks are freed, so its written
    // entries do not lead into free blocks.
    WriteNode(pn);
    std::vector<quint16> walk;
    FreeSubtree(block, kind, walk);
    WriteHeader();
    return true;
}

// Frees a node and everything below it, or only collects the block numbers when blocks is given.
// The walk holds the parts on the path from the top, which stops the recursion at a loop. Children
// come through OpenNodeAt, so entries of an open part that are not written yet are followed too.
void TConfigBaseFile::FreeSubtree(quint16 block, quint8 kind, std::vector<quint16>& walk, std::vector<quint16>* blocks)
{
    if (block == 0) return;
    // A block met again on the way down is a loop in a damaged tree.
    if (std::find(walk.begin(), walk.end(), block) != walk.end()) ShowDatFileError();
    std::shared_ptr<TCbNode> node = OpenNodeAt(block, kind);
    if (kind == 0) {
        walk.push_back(block);
        for (qint32 pos = 0; pos < node->Length();) {
            const char* e = node->data.data() + pos;
            const quint16 part = U16(e);
            const quint16 coll = U16(e + 2);
            const qint16 n = I16(e + 4);
            FreeSubtree(part, 0, walk, blocks);
            FreeSubtree(coll, 1, walk, blocks);
            pos += 6 + n;
        }
        // The walk must hold the parts above the current node and no others, so a finished part
        // leaves it.
        walk.pop_back();
    }
    if (blocks) blocks->insert(blocks->end(), node->blocks.begin(), node->blocks.end());
    else
        for (quint16 b : node->blocks) FreeBlock(b);
    // Handles still held on the node now fail instead of writing into freed blocks.
    node->changed = false;
    node->stale = true;
}

// Empties the part but leaves the part and its handle in place. The children's numbers are copied
// first, because clearing the data loses them.
void TConfigBaseFile::ClearPart(int part)
{
    if (part < 0) part = 0;
    TCbNode& pn = *GetNode(part, 0).node;
    if (pn.Length() == 0) return;
    CountChange();
    Touch();
    std::vector<std::pair<quint16, quint8>> children;
    for (qint32 pos = 0; pos < pn.Length();) {
        const char* e = pn.data.data() + pos;
        if (U16(e) != 0) children.emplace_back(U16(e), 0);
        if (U16(e + 2) != 0) children.emplace_back(U16(e + 2), 1);
        pos += 6 + I16(e + 4);
    }
    pn.data.clear();
    pn.changed = true;
    // The part's own first block starts the walk, so a child that points back to the part is found
    // as a loop.
    std::vector<quint16> walk{pn.blocks.front()};
    std::vector<quint16> blocks;
    for (const auto& [block, kind] : children) FreeSubtree(block, kind, walk, &blocks);
    // A block met twice is a damaged tree, found before anything is freed.
    std::sort(blocks.begin(), blocks.end());
    if (std::adjacent_find(blocks.begin(), blocks.end()) != blocks.end()) ShowDatFileError();
    // Freeing from the highest number down leaves the lowest at the head of the list: 5, 7 and 9
    // are freed as 9, 7, 5, and AllocBlock then gives 5 first.
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) FreeBlock(*it);
    WriteHeader();
}

int TConfigBaseFile::OpenPart(int parent, const QString& name, bool create)
{
    return OpenNode(parent, name, create, 0);
}

int TConfigBaseFile::OpenCollection(int parent, const QString& name, bool create)
{
    return OpenNode(parent, name, create, 1);
}

bool TConfigBaseFile::DeletePart(int parent, const QString& name)
{
    return DeleteNode(parent, name, 0);
}

// Changes only the parent's entries; the part's own blocks stay where they are. It gives false,
// with nothing changed, for an empty new name, a missing part or a new name that already has a
// part. A collection of the old name keeps that name.
bool TConfigBaseFile::RenamePart(int parent, const QString& name, const QString& newName)
{
    if (parent < 0) parent = 0;
    TCbNode& pn = *GetNode(parent, 0).node;
    const QByteArray from = ToCp1251(name);
    const QByteArray to = ToCp1251(newName);
    if (to.isEmpty() || to.contains('\0')) return false;
    if (to.size() > kMaxNameBytes) ShowDatFileError();
    const qint32 entry = FindEntry(pn, from);
    if (entry < 0) return false;
    const quint16 block = U16(pn.data.data() + entry);
    if (block == 0) return false;
    const qint32 target = FindEntry(pn, to);
    // When target equals entry, the names differ at most in the case of Latin letters. An entry
    // that holds only a collection can still take the part.
    if (target >= 0 && target != entry && U16(pn.data.data() + target) != 0) return false;
    const qint16 oldSize = I16(pn.data.data() + entry + 4);
    const bool keepsCollection = U16(pn.data.data() + entry + 2) != 0;
    // Everything that can refuse is checked before the tree changes.
    qint64 grow = 0;
    // Renaming "AB" to "ABCD" in place adds 2 bytes. If a collection has to keep the old entry,
    // the new entry adds 6 + 4 = 10.
    if (target == entry || (target < 0 && !keepsCollection)) grow = to.size() - oldSize;
    else if (target < 0) grow = 6 + to.size();
    if (static_cast<qint64>(pn.Length()) + grow > MaxNodeLength()) ShowDatFileError();
    CountChange();
    Touch();
    if (target == entry || (target < 0 && !keepsCollection)) {
        // The entry itself takes the new name (a change of letter case included).
        const qint32 tail = entry + 6 + oldSize;
        // The entries behind the name are set aside, because they move when the new name has
        // another length.
        std::vector<char> rest(pn.data.begin() + tail, pn.data.end());
        pn.data.resize(static_cast<size_t>(entry) + 6);
        PutU16(pn.data.data() + entry + 4, static_cast<quint16>(to.size()));
        pn.data.insert(pn.data.end(), to.constData(), to.constData() + to.size());
        pn.data.insert(pn.data.end(), rest.begin(), rest.end());
    } else {
        // The part moves to an entry of the new name; the old entry stays while it still
        // holds a collection.
        if (target >= 0) {
            // Both block numbers are set before the erase, which shifts target when it stands
            // behind entry.
            PutU16(pn.data.data() + target, block);
            PutU16(pn.data.data() + entry, 0);
            if (!keepsCollection)
                pn.data.erase(pn.data.begin() + entry, pn.data.begin() + entry + 6 + oldSize);
        } else {
            PutU16(pn.data.data() + entry, 0);
            const qint32 at = pn.Length();
            pn.data.resize(static_cast<size_t>(at) + 6 + static_cast<size_t>(to.size()));
            char* e = pn.data.data() + at;
            PutU16(e, block);
            PutU16(e + 2, 0);
            PutU16(e + 4, static_cast<quint16>(to.size()));
            std::memcpy(e + 6, to.constData(), static_cast<size_t>(to.size()));
        }
    }
    pn.changed = true;
    WriteNode(pn);
    WriteHeader();
    // Handles open on the part stay valid, so their stored name has to follow for GetNodeName.
    for (CB_OBJECT& o : nodes_) {
        if (o.IsOpen() && o.kind == 0 && !o.node->stale && o.node->blocks.front() == block) o.name = newName;
    }
    return true;
}

// Puts the part called spare in the place of the part called name, then frees the old tree. Both
// parts must exist under different entries, otherwise the result is false and nothing changes.
// Collections of either name stay.
bool TConfigBaseFile::ReplacePart(int parent, const QString& name, const QString& spare)
{
    if (parent < 0) parent = 0;
    TCbNode& pn = *GetNode(parent, 0).node;
    const QByteArray to = ToCp1251(name);
    const qint32 entry = FindEntry(pn, to);
    const qint32 spareEntry = FindEntry(pn, ToCp1251(spare));
    if (entry < 0 || spareEntry < 0 || entry == spareEntry) return false;
    const quint16 old = U16(pn.data.data() + entry);
    const quint16 block = U16(pn.data.data() + spareEntry);
    if (old == 0 || block == 0) return false;
    CountChange();
    Touch();
    // The names match but for the case of Latin letters, so the new spelling fits in place.
    std::memcpy(pn.data.data() + entry + 6, to.constData(), static_cast<size_t>(to.size()));
    PutU16(pn.data.data() + entry, block);
    PutU16(pn.data.data() + spareEntry, 0);
    if (U16(pn.data.data() + spareEntry + 2) == 0) {
        // The erase can shift entry if the spare stood before it, so neither offset is used after
        // this.
        const qint16 n = I16(pn.data.data() + spareEntry + 4);
        pn.data.erase(pn.data.begin() + spareEntry, pn.data.begin() + spareEntry + 6 + n);
    }
    pn.changed = true;
    WriteNode(pn);
    std::vector<quint16> walk;
    FreeSubtree(old, 0, walk);
    WriteHeader();
    for (CB_OBJECT& o : nodes_) {
        if (o.IsOpen() && o.kind == 0 && !o.node->stale && o.node->blocks.front() == block) o.name = name;
    }
    return true;
}

// Names are kept with a 16-bit length; the program keeps them within one byte's count.
int TConfigBaseFile::MaxNameLength() const { return kMaxNameBytes; }

void TConfigBaseFile::SetFailChangeAt(int n) { FailChangeAt() = n; }

// Runs before a change alters anything, so a refusal leaves the tree as it was. With n = 3 the
// first two changes lower it to 2 and 1 and pass, and the third is refused; n is then 0 and later
// changes pass.
void TConfigBaseFile::CountChange()
{
    int& n = FailChangeAt();
    if (n <= 0 || --n > 0) return;
    ShowFileError(kStoreFull, file_.Path());
}

// Writes and saves everything pending before the work starts, so that Rollback can go back to the
// saved file. After a success nothing is saved here: the changes wait for the next unit or for
// Close.
void TConfigBaseFile::RunAtomic(const std::function<void()>& work)
{
    // A unit inside a unit belongs to the outer one.
    if (atomicDepth_ > 0) {
        work();
        return;
    }
    // Refuses a closed store, and takes in what another store has saved before the state of the
    // slots is recorded.
    GetNode(0, 0);
    std::array<bool, kMaxNodes> openBefore{};
    std::array<bool, kMaxNodes> staleBefore{};
    for (int i = 0; i < kMaxNodes; ++i) {
        CB_OBJECT& o = nodes_[static_cast<size_t>(i)];
        openBefore[static_cast<size_t>(i)] = o.IsOpen();
        if (!o.IsOpen()) continue;
        staleBefore[static_cast<size_t>(i)] = o.node->stale;
        WriteNode(*o.node);
    }
    if (file_.HasChanges() && !file_.Save()) {
        const int error = errno;
        error ? ShowSaveError(file_.Path(), error) : ShowDatFileError();
    }
    ++atomicDepth_;
    try {
        work();
    } catch (...) {
        --atomicDepth_;
        Rollback(openBefore, staleBefore);
        throw;
    }
    --atomicDepth_;
}

bool TConfigBaseFile::DeleteCollection(int parent, const QString& name)
{
    return DeleteNode(parent, name, 1);
}

void TConfigBaseFile::ClosePart(int part)
{
    // The root stays open as long as the store.
    if (part <= 0) {
        WriteNode(*GetNode(0, 0).node);
        return;
    }
    CloseNode(part, 0);
}

void TConfigBaseFile::CloseCollection(int collection) { CloseNode(collection, 1); }

namespace {

// Reads the entry at pos and makes pos the cursor; false at the end of the data ends the
// enumeration. isCollection is set only when there is no part, so an entry with both children
// counts as a part with hasCollection set.
bool EntryAt(const TCbNode& n, qint32 pos, QString& name, TConfigBaseFindRec& rec)
{
    const qint32 length = n.Length();
    if (pos < 0 || length - pos < 6) return false;
    const char* e = n.data.data() + pos;
    const qint16 size = I16(e + 4);
    if (size < 0 || length - pos - 6 < size) return false;
    name = FromCp1251(e + 6, size);
    rec.cursor = pos;
    rec.hasPart = U16(e) != 0;
    rec.hasCollection = U16(e + 2) != 0;
    rec.isCollection = !rec.hasPart;
    return true;
}

}  // namespace

bool TConfigBaseFile::FindFirst(int part, QString& name, TConfigBaseFindRec& rec)
{
    const TCbNode& n = *GetNode(part < 0 ? 0 : part, 0).node;
    return EntryAt(n, 0, name, rec);
}

// The cursor is the offset of the entry given last; the next one begins 6 bytes and a name
// further, so after "ABC" at 0 comes offset 9. Adding or removing entries between the calls can
// shift these offsets.
bool TConfigBaseFile::FindNext(int part, QString& name, TConfigBaseFindRec& rec)
{
    const TCbNode& n = *GetNode(part < 0 ? 0 : part, 0).node;
    const qint32 pos = rec.cursor;
    if (pos < 0 || n.Length() - pos < 6) return false;
    return EntryAt(n, pos + 6 + I16(n.data.data() + pos + 4), name, rec);
}

// Decodes the property at pos and checks that it ends inside the data; false means that it does
// not or that its type is unknown. The 16-bit head has the number in the upper 12 bits and the
// type in the lower 4, so 0x0051 is number 5 with type code 1.
bool TConfigBaseFile::DecodeProperty(const TCbNode& node, qint32 pos, Prop& prop) const
{
    const qint32 length = node.Length();
    if (pos < 0 || length - pos < 2) return false;
    const char* d = node.data.data() + pos;
    const quint16 head = U16(d);
    prop.pos = pos;
    prop.number = head >> 4;
    prop.type = static_cast<quint8>(head & 0x0F);
    prop.headerSize = 2;
    const qint32 rest = length - pos - 2;
    switch (prop.type) {
    case cptWord: prop.size = 2; break;
    case cptDWord: prop.size = 4; break;
    case cptDouble: prop.size = 8; break;
    case cptByte:
    case cptBool: prop.size = 1; break;
    case cptStr: {
        // A text has no stored length: its size runs up to and includes the terminating zero, so
        // "ab" has size 3.
        const void* end = std::memchr(d + 2, 0, static_cast<size_t>(rest));
        if (!end) return false;
        prop.size = static_cast<qint32>(static_cast<const char*>(end) - (d + 2)) + 1;
        break;
    }
    case cptBinary:
        if (rest < 4) return false;
        prop.headerSize = 6;
        prop.size = I32(d + 2);
        if (prop.size < 0 || rest - 4 < prop.size) return false;
        // The four length bytes have been taken off the room already, so the common check at the
        // end does not apply.
        return true;
    default: return false;
    }
    return prop.size <= rest;
}

// Searches from the start, because SetProperty adds new properties at the end and keeps no order
// of numbers. On false, prop does not describe the wanted property.
bool TConfigBaseFile::FindProperty(const TCbNode& node, int number, Prop& prop) const
{
    for (qint32 pos = 0; pos < node.Length(); pos += prop.headerSize + prop.size) {
        if (!DecodeProperty(node, pos, prop)) ShowDatFileError();
        if (prop.number == number) return true;
    }
    return false;
}

// Makes room for a value, in place of the property of that number or at the end, and gives the
// address of the value bytes. The caller has to fill them at once, because the next change of the
// node can move them.
char* TConfigBaseFile::SetProperty(int coll, int number, quint8 type, qint32 size)
{
    TCbNode& n = *GetNode(coll, 1).node;
    if (number < 0 || number > kMaxPropertyNumber) ShowDatFileError();
    const qint32 header = type == cptBinary ? 6 : 2;
    if (size < 0) ShowDatFileError();
    // Comparing with the header taken off the limit keeps header + size below from overflowing.
    if (size > MaxNodeLength() - header) ShowFileError(kStoreFull, file_.Path());
    const qint32 total = header + size;
    Prop p;
    const bool found = FindProperty(n, number, p);
    const qint64 newLength = static_cast<qint64>(n.Length()) + total -
                             (found ? p.headerSize + p.size : 0);
    if (newLength > MaxNodeLength() || !HasRoom(n, newLength, 0)) ShowFileError(kStoreFull, file_.Path());
    CountChange();
    Touch();
    qint32 pos = n.Length();
    if (found) {
        pos = p.pos;
        const qint32 oldTotal = p.headerSize + p.size;
        if (total != oldTotal) {
            const qint32 tail = n.Length() - (pos + oldTotal);
            // To grow, the room must exist before the tail moves up; to shrink, the data is cut
            // only after the tail has moved down. A word in place of a byte makes 4 bytes out of 3
            // and moves the tail by 1.
            if (total > oldTotal) n.data.resize(static_cast<size_t>(newLength));
            std::memmove(n.data.data() + pos + total, n.data.data() + pos + oldTotal,
                         static_cast<size_t>(tail));
            if (total < oldTotal) n.data.resize(static_cast<size_t>(newLength));
        }
    } else {
        n.data.resize(static_cast<size_t>(newLength));
    }
    char* d = n.data.data() + pos;
    PutU16(d, static_cast<quint16>(number * 16 + type));
    if (type == cptBinary) PutI32(d + 2, size);
    n.changed = true;
    return d + header;
}

// The integer readers all go through this conversion. It gives false and leaves value alone for a
// missing property, a binary one, or a text that is not a number.
bool TConfigBaseFile::PropertyAsLong(int coll, int number, qint32& value)
{
    const TCbNode& n = *GetNode(coll, 1).node;
    Prop p;
    if (!FindProperty(n, number, p)) return false;
    const char* v = n.data.data() + p.pos + p.headerSize;
    double d = 0;
    switch (p.type) {
    case cptWord: value = U16(v); return true;
    case cptDWord: value = I32(v); return true;
    case cptByte:
    case cptBool: value = static_cast<unsigned char>(*v); return true;
    case cptDouble: d = qFromLittleEndian<double>(v); break;
    case cptStr:
        if (!TryStrToFloat(FromCp1251(v, p.size - 1), d)) return false;
        break;
    default: return false;
    }
    // Truncated toward zero; beyond 64 bits there is no integer to give.
    if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) return false;
    // The way through 64 bits keeps the low 32 bits: 4294967295.0 becomes -1, just as a stored
    // DWord with all bits set does, and -2.7 becomes -2.
    value = static_cast<qint32>(static_cast<quint32>(static_cast<qint64>(d)));
    return true;
}

bool TConfigBaseFile::ReadBool(int coll, int number, bool& value)
{
    qint32 v = 0;
    if (!PropertyAsLong(coll, number, v)) return false;
    value = v != 0;
    return true;
}

bool TConfigBaseFile::ReadByte(int coll, int number, quint8& value)
{
    qint32 v = 0;
    if (!PropertyAsLong(coll, number, v)) return false;
    // Only the low byte is kept, so a stored 300 gives 44.
    value = static_cast<quint8>(v & 0xFF);
    return true;
}

bool TConfigBaseFile::ReadWord(int coll, int number, quint16& value)
{
    qint32 v = 0;
    if (!PropertyAsLong(coll, number, v)) return false;
    // Only the low 16 bits are kept, so a stored 70000 gives 4464.
    value = static_cast<quint16>(v & 0xFFFF);
    return true;
}

bool TConfigBaseFile::ReadInteger(int coll, int number, qint32& value)
{
    return PropertyAsLong(coll, number, value);
}

bool TConfigBaseFile::ReadLong(int coll, int number, qint32& value)
{
    return PropertyAsLong(coll, number, value);
}

bool TConfigBaseFile::ReadFloat(int coll, int number, double& value)
{
    const TCbNode& n = *GetNode(coll, 1).node;
    Prop p;
    if (!FindProperty(n, number, p)) return false;
    const char* v = n.data.data() + p.pos + p.headerSize;
    switch (p.type) {
    case cptWord: value = U16(v); return true;
    // A DWord is unsigned here but signed in PropertyAsLong and ReadString: with all bits set it
    // gives 4294967295 here and -1 there.
    case cptDWord: value = static_cast<quint32>(I32(v)); return true;
    case cptByte:
    case cptBool: value = static_cast<unsigned char>(*v); return true;
    case cptDouble: value = qFromLittleEndian<double>(v); return true;
    case cptStr: {
        double d = 0;
        if (!TryStrToFloat(FromCp1251(v, p.size - 1), d)) return false;
        value = d;
        return true;
    }
    default: return false;
    }
}

bool TConfigBaseFile::ReadStr(int coll, int number, QByteArray& text)
{
    const TCbNode& n = *GetNode(coll, 1).node;
    Prop p;
    // Only a text property is accepted; ReadString is the one that turns numbers into text.
    if (!FindProperty(n, number, p) || p.type != cptStr) return false;
    text = QByteArray(n.data.data() + p.pos + p.headerSize, p.size - 1);
    return true;
}

bool TConfigBaseFile::ReadString(int coll, int number, QString& value)
{
    const TCbNode& n = *GetNode(coll, 1).node;
    Prop p;
    if (!FindProperty(n, number, p)) return false;
    const char* v = n.data.data() + p.pos + p.headerSize;
    switch (p.type) {
    case cptWord: value = QString::number(U16(v)); return true;
    case cptDWord: value = QString::number(I32(v)); return true;
    case cptByte:
    case cptBool: value = QString::number(static_cast<unsigned char>(*v)); return true;
    case cptDouble: value = FloatToStr(qFromLittleEndian<double>(v)); return true;
    case cptStr: value = FromCp1251(v, p.size - 1); return true;
    default: return false;
    }
}

bool TConfigBaseFile::ReadBinary(int coll, int number, qint32 maxLength, QByteArray& data)
{
    const TCbNode& n = *GetNode(coll, 1).node;
    Prop p;
    if (!FindProperty(n, number, p)) return false;
    // The type is not checked, so every property gives its raw bytes, a text with its terminating
    // zero. A negative maxLength means the whole value.
    const qint32 size = maxLength < 0 ? p.size : std::min(p.size, maxLength);
    data = QByteArray(n.data.data() + p.pos + p.headerSize, size);
    return true;
}

void TConfigBaseFile::WriteBool(int coll, int number, bool value)
{
    *SetProperty(coll, number, cptBool, 1) = value ? 1 : 0;
}

void TConfigBaseFile::WriteByte(int coll, int number, quint8 value)
{
    *SetProperty(coll, number, cptByte, 1) = static_cast<char>(value);
}

void TConfigBaseFile::WriteWord(int coll, int number, quint16 value) { WriteLong(coll, number, value); }

// A negative number takes the four-byte form: -1 is stored as 0xFFFFFFFF, and PropertyAsLong gives
// it back as -1.
void TConfigBaseFile::WriteInteger(int coll, int number, qint32 value)
{
    WriteLong(coll, number, static_cast<quint32>(value));
}

// So 200 is stored as a byte, 300 as a word and 70000 as a DWord. The stored type can change from
// one write to the next, and readers must go by the type in the property.
void TConfigBaseFile::WriteLong(int coll, int number, quint32 value)
{
    // The smallest integer type that holds the value.
    if (value <= 0xFF) {
        *SetProperty(coll, number, cptByte, 1) = static_cast<char>(value);
    } else if (value <= 0xFFFF) {
        PutU16(SetProperty(coll, number, cptWord, 2), static_cast<quint16>(value));
    } else {
        PutI32(SetProperty(coll, number, cptDWord, 4), static_cast<qint32>(value));
    }
}

void TConfigBaseFile::WriteFloat(int coll, int number, double value)
{
    qToLittleEndian(value, SetProperty(coll, number, cptDouble, 8));
}

void TConfigBaseFile::WriteStr(int coll, int number, const char* text)
{
    // A null pointer is stored as an empty text, which still takes one byte for the zero.
    const qint32 length = text ? static_cast<qint32>(std::strlen(text)) : 0;
    char* d = SetProperty(coll, number, cptStr, length + 1);
    if (length > 0) std::memcpy(d, text, static_cast<size_t>(length));
    d[length] = '\0';
}

void TConfigBaseFile::WriteString(int coll, int number, const QString& value)
{
    // The converted bytes live until the end of this statement, long enough for the copy. WriteStr
    // measures them with strlen, so the text ends at its first zero character.
    WriteStr(coll, number, ToCp1251(value).constData());
}

void TConfigBaseFile::WriteBinary(int coll, int number, qint32 length, const void* data)
{
    // A null pointer leaves the property as it was, even with length 0.
    if (!data) return;
    char* d = SetProperty(coll, number, cptBinary, length);
    if (length > 0) std::memcpy(d, data, static_cast<size_t>(length));
}

qint32 TConfigBaseFile::GetPropertySize(int coll, int number)
{
    const TCbNode& n = *GetNode(coll, 1).node;
    Prop p;
    // A missing property gives -1, which tells it from an empty binary value with 0. A text counts
    // its terminating zero.
    return FindProperty(n, number, p) ? p.size : -1;
}

void TConfigBaseFile::FillPropRec(const Prop& prop, TConfigBasePropRec& rec) const
{
    rec.position = prop.pos;
    rec.headerSize = prop.headerSize;
    rec.number = prop.number;
    rec.type = prop.type;
    rec.size = prop.size;
}

bool TConfigBaseFile::FirstProperty(int coll, TConfigBasePropRec& rec)
{
    const TCbNode& n = *GetNode(coll, 1).node;
    if (n.Length() < 1) return false;
    Prop p;
    if (!DecodeProperty(n, 0, p)) ShowDatFileError();
    FillPropRec(p, rec);
    return true;
}

// The record is the cursor: the next property begins where the last one ended, so a write that
// changes sizes between the calls can make its position wrong. The sum is taken in 64 bits so that
// it cannot overflow.
bool TConfigBaseFile::NextProperty(int coll, TConfigBasePropRec& rec)
{
    const TCbNode& n = *GetNode(coll, 1).node;
    if (n.Length() == 0) return false;
    const qint64 pos = static_cast<qint64>(rec.position) + rec.headerSize + rec.size;
    if (pos >= n.Length()) return false;
    Prop p;
    if (!DecodeProperty(n, static_cast<qint32>(pos), p)) ShowDatFileError();
    FillPropRec(p, rec);
    return true;
}

// Checks only that the slot is open, so it serves parts and collections alike and still names a
// deleted node.
QString TConfigBaseFile::GetNodeName(int handle)
{
    if (handle < 0 || handle >= kMaxNodes || !nodes_[static_cast<size_t>(handle)].IsOpen())
        ShowDatFileError();
    return nodes_[static_cast<size_t>(handle)].name;
}

// The sign is a version byte and up to two characters of the kind, ended early by a zero byte. It
// is refused when the header was too short to contain it.
void TConfigBaseFile::GetSign(quint8& version, QString& kind)
{
    if (file_.IsOpen()) Refresh();
    if (!file_.IsOpen() || !signRead_) ShowDatFileError();
    version = static_cast<quint8>(sign_[0]);
    const int n = sign_[1] == 0 ? 0 : (sign_[2] == 0 ? 1 : 2);
    kind = FromCp1251(sign_ + 1, n);
}

void TConfigBaseFile::SetSign(quint8 version, const QString& kind)
{
    if (!file_.IsOpen()) ShowDatFileError();
    Refresh();
    Touch();
    const QByteArray k = ToCp1251(kind);
    sign_[0] = static_cast<char>(version);
    sign_[1] = k.size() > 0 ? k[0] : '\0';
    sign_[2] = k.size() > 1 ? k[1] : '\0';
    signRead_ = true;
    // Writes just the three bytes that WriteHeader leaves out, so neither call disturbs the
    // other's fields.
    file_.WriteHead(10, sign_, 3);
}

void TConfigBaseFile::ExportText(const QString& fileName)
{
    // Refuses a closed store before the export begins.
    GetNode(0, 0);
    ExportConfigText(*this, fileName);
}

void TConfigBaseFile::ImportText(const QString& fileName)
{
    // A failed import leaves the store as it was.
    RunAtomic([&] { ImportConfigText(*this, fileName); });
}

// Drops the unsaved changes, empties the slots that the work opened and reads the remaining nodes
// again. The stale marks set by the work must be cleared before ReloadSaved, which passes over
// stale nodes.
void TConfigBaseFile::Rollback(const std::array<bool, kMaxNodes>& openBefore,
                               const std::array<bool, kMaxNodes>& staleBefore)
{
    file_.Discard();
    for (int i = 0; i < kMaxNodes; ++i) {
        CB_OBJECT& o = nodes_[static_cast<size_t>(i)];
        if (!openBefore[static_cast<size_t>(i)]) o = CB_OBJECT();
        // A node deleted by the work stands again.
        else if (!staleBefore[static_cast<size_t>(i)]) o.node->stale = false;
    }
    // Every node still open was saved before the import: its saved bytes are its own.
    ReloadSaved();
}

// Takes the header, the sign and the open nodes from the saved file again. The free set is dropped
// because the list may differ now. A node is found by its first block, which stays the same for as
// long as the node exists.
void TConfigBaseFile::ReloadSaved()
{
    char head[13] = {};
    const qint64 got = file_.ReadSaved(0, head, sizeof head);
    if (got < 10) return;
    LoadHead(head);
    std::memcpy(sign_, head + 10, 3);
    signRead_ = got == 13;
    file_.SetBlockSize(blockSize_);
    block_.assign(static_cast<size_t>(blockSize_), '\0');
    freeSet_.clear();
    freeKnown_ = false;
    for (CB_OBJECT& o : nodes_) {
        if (!o.IsOpen() || o.node->stale) continue;
        TCbNode fresh;
        try {
            // The chain is read into a separate node, so the open one keeps its bytes if the read
            // aborts.
            ReadChain(o.node->blocks.front(), o.kind, fresh);
        } catch (const EAbort&) {
            continue;
        }
        o.node->data = std::move(fresh.data);
        o.node->blocks = std::move(fresh.blocks);
        o.node->changed = false;
    }
}
