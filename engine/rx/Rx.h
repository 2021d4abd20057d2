#pragma once

// The streams library in one include.

#include "engine/rx/MessageBroker.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Sources.h"
#include "engine/rx/Subject.h"
#include "engine/rx/Subscription.h"
