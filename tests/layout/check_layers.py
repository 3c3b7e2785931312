#!/usr/bin/env python3
"""Fails on any include of the application that runs against the order of its layers, on a
request to the backend built outside the services layer, and on the sign-in token read outside it.

Layers, lowest first: core and config, models, services, session, then the features; ui sits
beside session and sees only core and config. Within the features: shell -> (account, cart),
cart -> learning -> quiz -> catalogue. A feature's controllers see no widget, no ui/ and no
view; its other folders (views, payments, platform) may use ui/ and lower features.
"""
import os
import re
import sys

APP = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'app')
BASE = {
    'core': {'core', 'config'},
    'config': {'core', 'config'},
    'models': {'core', 'config', 'models'},
    'services': {'core', 'config', 'models', 'services'},
    'session': {'core', 'config', 'models', 'services', 'session'},
    'ui': {'core', 'config', 'ui'},
}
FEATURES_BELOW = {
    'catalogue': set(),
    'quiz': {'catalogue'},
    'learning': {'quiz', 'catalogue'},
    'cart': {'learning', 'quiz', 'catalogue'},
    'account': set(),
    'shell': {'account', 'cart', 'learning', 'quiz', 'catalogue'},
}
WIDGET_HEADER = re.compile(r'#include\s*<(QtWidgets/|Q(Widget|Application|Dialog|FileDialog|Label|LineEdit|'
                           r'PushButton|AbstractButton|ScrollArea|[A-Z][a-z]+Layout|Layout|MessageBox|Menu|'
                           r'StackedWidget|ToolButton|Frame)\b)')
INCLUDE = re.compile(r'#include\s*"([^"]+)"')
# A request to the backend is built only in the services layer.
REQUEST = re.compile(r'\bhttp\(\)\s*\.\s*(get|post|postMultipart|send|download)\s*\(')
# Requests take the token in the services layer (api::sessionHeaders, api::signedIn). The
# dashboard's sign-in checks what it stored, and its sign-out keeps the token it forgets for
# "/logout".
TOKEN_READ = re.compile(r'\bSessionToken::read')
TOKEN_READERS = ('services/', 'core/storage/', 'session/dashboard_controller.cpp')


def unit_of(path):
    """(layer, feature, is_controller) of a path relative to app/."""
    parts = path.split('/')
    if parts[0] == 'features' and len(parts) > 2:
        return 'features', parts[1], parts[2] == 'controllers'
    return parts[0], None, parts[0] in ('core', 'config', 'models', 'services', 'session')


def allowed(src, dst):
    s_layer, s_feature, s_state = unit_of(src)
    d_layer, d_feature, d_state = unit_of(dst)
    if d_layer not in BASE and d_layer != 'features':
        return True  # engine/, app_main and the like
    if s_layer in BASE:
        return d_layer in BASE[s_layer]
    if s_layer != 'features':
        return True
    lower = BASE['session'] | ({'ui'} if not s_state else set())
    if d_layer in lower:
        return True
    if d_layer != 'features':
        return False
    if s_state and not d_state:
        return False
    return d_feature == s_feature or d_feature in FEATURES_BELOW.get(s_feature, set())


def module_cycles(edges):
    """Cycles between modules (a header and its source count as one module)."""
    cycles, state, stack = [], {}, []

    def visit(node):
        state[node] = 'open'
        stack.append(node)
        for nxt in sorted(edges.get(node, ())):
            if state.get(nxt) == 'open':
                cycles.append(stack[stack.index(nxt):] + [nxt])
            elif nxt not in state:
                visit(nxt)
        stack.pop()
        state[node] = 'done'

    for node in sorted(edges):
        if node not in state:
            visit(node)
    return cycles


def main():
    problems = []
    edges = {}
    for root, _, files in os.walk(APP):
        for name in files:
            if not name.endswith(('.h', '.cpp')):
                continue
            full = os.path.join(root, name)
            src = os.path.relpath(full, APP).replace(os.sep, '/')
            if '/' not in src:
                continue
            _, _, state = unit_of(src)
            with open(full, encoding='utf-8') as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line.strip())
                    if m and os.path.exists(os.path.join(APP, m.group(1))):
                        here, there = os.path.splitext(src)[0], os.path.splitext(m.group(1))[0]
                        if here != there:
                            edges.setdefault(here, set()).add(there)
                    if m and not allowed(src, m.group(1)):
                        problems.append(f'{src}:{number}: includes {m.group(1)} against the layers')
                    if REQUEST.search(line) and not src.startswith(('services/', 'core/http/')):
                        problems.append(f'{src}:{number}: a request built outside the services layer')
                    if TOKEN_READ.search(line) and not src.startswith(TOKEN_READERS):
                        problems.append(f'{src}:{number}: the sign-in token read outside the services layer')
                    if state and WIDGET_HEADER.match(line.strip()):
                        problems.append(f'{src}:{number}: a controller or lower layer includes a widget header')
    for cycle in module_cycles(edges):
        problems.append('include cycle: ' + ' -> '.join(cycle))
    for p in sorted(problems):
        print(p)
    print(f'{len(problems)} includes against the layers')
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
