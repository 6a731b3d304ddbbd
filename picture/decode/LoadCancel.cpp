/*
 * Holds one cancel flag pointer per thread, which scopes set and restore, so nested scopes must
 * end innermost first.
 */
#include "picture/decode/LoadCancel.h"

namespace pixmetra {
namespace {

thread_local const std::atomic<bool>* tCancel = nullptr;

}  // namespace

LoadCancelScope::LoadCancelScope(const std::atomic<bool>& flag) : m_pPrevious(tCancel)
{
    tCancel = &flag;
}

LoadCancelScope::~LoadCancelScope()
{
    tCancel = m_pPrevious;
}

const std::atomic<bool>* CurrentLoadCancel()
{
    return tCancel;
}

}  // namespace pixmetra
