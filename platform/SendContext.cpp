/*
 * Keeps one sender id per thread; nested scopes each restore the id they replaced.
 */
#include "platform/SendContext.h"

namespace {
thread_local std::thread::id tSender;
}

std::thread::id SendingThread() { return tSender; }

TSendScope::TSendScope(std::thread::id sender) : FPrevious(tSender) { tSender = sender; }

TSendScope::~TSendScope() { tSender = FPrevious; }
