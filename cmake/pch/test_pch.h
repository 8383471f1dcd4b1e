// What the test programs include besides the application's common headers, compiled once
// for all of them.
#pragma once

#include "app_pch.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
