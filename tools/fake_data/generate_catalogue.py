#!/usr/bin/env python3
"""Adds a generated catalogue to the fake backend's seeded data.

The hand-written courses, users and categories stay as they are; the entries this script adds carry
"_generated": true (the fake never sends keys that start with "_"), so that running it again replaces
them instead of adding a second copy. The output is committed; run it again after changing it:

    python3 tools/fake_data/generate_catalogue.py

A larger or smaller catalogue for measurements goes to a folder of its own, a complete data folder
for "fake-backend --data DIR"; the committed data stays untouched:

    python3 tools/fake_data/generate_catalogue.py --count 5000 --out /tmp/catalogue-5000
"""

import argparse
import copy
import json
import pathlib
import random
import re
import shutil

DATA = pathlib.Path(__file__).resolve().parents[2] / "tests" / "fake_backend" / "data"

# The seeded student keeps exactly the courses, reviews and cart of the hand-written data.
SEEDED_STUDENT = 2
UNVERIFIED = 6

NEW_CATEGORIES = [(6, "Marketing"), (7, "Photography")]

# (id, name, headline, about)
INSTRUCTORS = [
    (7, "Rania Toumi", "Product designer", "Rania designs apps and teaches visual design."),
    (8, "Omar Khelifi", "Data scientist", "Omar builds forecasting models for retail companies."),
    (9, "Ines Mansouri", "Language teacher and coach", "Ines teaches languages and business communication."),
    (10, "Walid Cherif", "Marketer and photographer", "Walid runs campaigns and photographs people and places."),
]
STUDENTS = [(11, "Mehdi Amrani"), (12, "Leila Ferhat"), (13, "Samir Bouaziz"), (14, "Dounia Kaci")]
REVIEWERS = [4, 5] + [s[0] for s in STUDENTS]

# (category, instructor, language, title)
COURSES = [
    (1, 1, 1, "Advanced CSS Animations"),
    (1, 1, 1, "TypeScript in Practice"),
    (1, 3, 1, "Node.js REST APIs"),
    (1, 7, 1, "Accessible Web Forms"),
    (1, 1, 1, "Progressive Web Apps"),
    (2, 8, 1, "Statistics for Everyone"),
    (2, 8, 1, "Data Visualisation with Python"),
    (2, 3, 1, "Deep Learning Foundations"),
    (2, 8, 1, "Time Series Forecasting"),
    (3, 7, 1, "Colour Theory for Screens"),
    (3, 7, 1, "Typography Essentials"),
    (3, 3, 1, "Design Systems at Scale"),
    (3, 7, 1, "Illustration for Beginners"),
    (4, 9, 1, "Negotiation Skills"),
    (4, 1, 1, "Startup Finance Basics"),
    (4, 9, 1, "Leading Remote Teams"),
    (4, 9, 1, "Public Speaking with Confidence"),
    (5, 9, 2, "العربية للمبتدئين"),
    (5, 9, 1, "Business English"),
    (5, 9, 1, "French Conversation"),
    (5, 9, 1, "Spanish Grammar Step by Step"),
    (6, 10, 1, "Social Media Marketing"),
    (6, 10, 1, "SEO Fundamentals"),
    (6, 10, 1, "Email Campaigns That Work"),
    (7, 10, 1, "Smartphone Photography"),
    (7, 10, 1, "Portrait Lighting"),
]
FIRST_COURSE_ID = 31
FIRST_ENROLL_ID = 1001
FIRST_REVIEW_ID = 1001

# (price, discount_price); free items are among them on purpose.
PRICES = [(0, 0), (15, 0), (19.99, 0), (29, 19), (49.99, 39.99), (59, 0), (75, 60), (99, 79.99),
          (120, 0), (149, 99), (0, 0), (35, 0)]
LEVELS = [(1, "Beginner"), (2, "Intermediate"), (3, "Advanced")]
REVIEW_TEXTS = [
    "Clear explanations and useful exercises.",
    "Good course, a bit fast in the second chapter.",
    "Exactly what I needed for my job.",
    "The examples are practical and well chosen.",
    "Solid introduction; I would like more projects.",
    "Excellent teacher, I recommend it.",
]
STARS = [5, "4.5", 4, "4.0", 3.5, 5, 3]
QUESTIONS = [
    "Will there be more exercises in the next chapter?",
    "Can I download the videos to watch them offline?",
    "Which version of the tools do you use?",
    "Is there a certificate at the end?",
]


def slug(title, fallback):
    text = re.sub(r"[^a-z0-9]+", "-", title.lower()).strip("-")
    return text or fallback


def youtube_id(rng):
    alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
    return "".join(rng.choice(alphabet) for _ in range(11))


def make_user(template, uid, name, role, headline, about):
    user = copy.deepcopy(template)
    first, _, last = name.partition(" ")
    login = first.lower()
    user.update({
        "id": uid, "role_id": role, "name": name,
        "image": f"{{root}}/uploads/users/{uid}.png", "avatar": f"{{root}}/uploads/users/{uid}.png",
        "username": login, "email": f"{login}.{last.lower()}@marvessa.test",
        "headline": headline, "about": about, "phone": f"05500000{uid:02d}",
        "first_name": first, "last_name": last, "balance": 0,
        "total_rating": "4.5" if role == 2 else 0,
        "_password": "teacher123" if role == 2 else "student123",
    })
    user.pop("_progress", None)
    user["_generated"] = True
    return user


def make_course(rng, index, category, instructor, language, title, enroll_ids, review_ids):
    cid = FIRST_COURSE_ID + index
    name = slug(title, f"course-{cid}")
    price, discount = PRICES[index % len(PRICES)]
    level = LEVELS[index % len(LEVELS)]
    students = rng.sample(REVIEWERS, rng.randint(0, len(REVIEWERS)))
    reviewers = students[: rng.randint(0, min(3, len(students)))]
    users = {s[0]: s[1] for s in STUDENTS} | {4: "Yacine Ould", 5: "Amel Bouzid"}

    chapters = [
        {"id": cid * 100 + n, "course_id": cid, "name": chapter, "chapter_no": n, "is_lock": 0,
         "unlock_date": None, "unlock_days": None}
        for n, chapter in ((1, "Introduction"), (2, "Going further"))
    ]
    lessons = [
        {"id": cid * 100 + 1, "course_id": cid, "chapter_id": cid * 100 + 1, "quiz_id": None,
         "name": "Welcome and overview", "description": None, "video_url": youtube_id(rng),
         "host": "Youtube", "duration": rng.choice([5, 8, "6", 12.5]), "is_lock": 0, "is_quiz": 0},
        {"id": cid * 100 + 2, "course_id": cid, "chapter_id": cid * 100 + 1, "quiz_id": None,
         "name": "Course notes", "description": None, "video_url": f"uploads/lessons/{name}-notes.pdf",
         "host": "PDF", "duration": "5", "is_lock": 0, "is_quiz": 0},
        {"id": cid * 100 + 3, "course_id": cid, "chapter_id": cid * 100 + 2, "quiz_id": None,
         "name": "Putting it into practice", "description": None, "video_url": youtube_id(rng),
         "host": "Youtube", "duration": rng.choice([15, "20", 25, 42]), "is_lock": 1, "is_quiz": 0},
    ]
    enrolls = []
    for user_id in students:
        days = rng.randint(2, 90)
        paid = discount if discount else price
        enrolls.append({
            "id": next(enroll_ids), "tracking": f"TRKGEN{cid:03d}{user_id:02d}", "user_id": user_id,
            "course_id": cid, "purchase_price": paid, "coupon": None, "discount_amount": 0, "status": 1,
            "reason": None, "created_at": f"{{utc-{days}d}}", "updated_at": f"{{utc-{days}d}}",
            "enrolledDate": f"{days} days ago",
        })
    reviews = [
        {"id": next(review_ids), "star": rng.choice(STARS), "comment": rng.choice(REVIEW_TEXTS),
         "created_at": f"{{utc-{rng.randint(1, 60)}d}}", "userId": user_id, "userName": users[user_id],
         "userImage": f"{{root}}/uploads/users/{user_id}.png"}
        for user_id in reviewers
    ]
    comments = []
    for user_id in students[: rng.randint(0, 2)]:
        days = rng.randint(1, 20)
        comments.append({"user_id": user_id, "course_id": cid, "instructor_id": instructor, "status": 1,
                         "comment": rng.choice(QUESTIONS), "submittedDate": f"{days} days ago",
                         "commentDate": f"{days} days ago"})

    return {
        "id": cid, "category_id": category, "subcategory_id": None, "quiz_id": None, "class_id": None,
        "user_id": instructor, "lang_id": language, "title": title, "slug": name,
        "duration": rng.choice(["2", "3.5", "4", "6", "8.5", "12"]),
        "image": f"{{root}}/uploads/courses/{cid}.png", "thumbnail": f"{{root}}/uploads/courses/{cid}-thumb.png",
        "price": price, "discount_price": discount, "publish": 1, "status": 1, "trailer_link": None,
        "host": "Youtube", "meta_keywords": None, "meta_description": None,
        "about": f"<h3>{title}</h3><p>A practical course in {len(lessons)} lessons, with notes to download "
                 f"and exercises after each chapter.</p>",
        "special_commission": None, "type": 1, "sumRev": None, "purchasePrice": None,
        "requirements": "<ul><li>A computer with a web browser</li></ul>",
        "outcomes": "<ul><li>Confidence with the topic</li></ul>",
        "course_level": {"id": level[0], "title": level[1]},
        "chapters": chapters, "lessons": lessons,
        "files": [{"id": cid * 100 + 1, "course_id": cid, "fileName": "Workbook",
                   "file": f"uploads/files/{name}-workbook.pdf", "lock": 0, "status": 1}],
        "comments": comments, "enrolls": enrolls, "reviews": reviews, "class": [], "quiz": None,
        "_generated": True,
    }


def load(name):
    return json.loads((DATA / name).read_text(encoding="utf-8"))


def save(folder, name, value):
    (folder / name).write_text(json.dumps(value, indent=2, ensure_ascii=False) + "\n", encoding="utf-8")


def hand_written(entries):
    return [e for e in entries if not e.get("_generated")]


def course_plan(count):
    """The generated courses, so that the catalogue holds count courses with the hand-written ones.

    Without a count, the committed list. Past its end the list starts over with numbered titles.
    """
    if count is None:
        return COURSES
    plan = []
    for index in range(count):
        category, instructor, language, title = COURSES[index % len(COURSES)]
        if index >= len(COURSES):
            title = f"{title} {index // len(COURSES) + 1}"
        plan.append((category, instructor, language, title))
    return plan


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--count", type=int, help="courses in the whole catalogue, hand-written ones included")
    parser.add_argument("--out", type=pathlib.Path, help="write a complete data folder here instead")
    arguments = parser.parse_args()
    if arguments.count is not None and arguments.out is None:
        parser.error("--count needs --out: the committed data keeps its own catalogue")
    return arguments


def main():
    arguments = parse_arguments()
    out = DATA
    if arguments.out is not None:
        out = arguments.out
        out.mkdir(parents=True, exist_ok=True)
        for seed in DATA.glob("*.json"):
            shutil.copyfile(seed, out / seed.name)
    rng = random.Random(20240601)

    users = hand_written(load("users.json"))
    by_id = {u["id"]: u for u in users}
    taken = set(by_id)
    for uid, name, headline, about in INSTRUCTORS:
        assert uid not in taken, uid
        users.append(make_user(by_id[1], uid, name, 2, headline, about))
    for uid, name in STUDENTS:
        assert uid not in taken, uid
        users.append(make_user(by_id[4], uid, name, 3, "Student", "Learning something new every week."))
    save(out, "users.json", users)

    categories = hand_written(load("categories.json"))
    for cid, name in NEW_CATEGORIES:
        categories.append({"id": cid, "name": name, "image": f"{{root}}/uploads/categories/{cid}.png",
                           "_generated": True})
    save(out, "categories.json", categories)

    courses = hand_written(load("courses.json"))
    if arguments.count is not None and arguments.count < len(courses):
        raise SystemExit(f"--count is below the {len(courses)} hand-written courses")
    generated = course_plan(None if arguments.count is None else arguments.count - len(courses))
    enroll_ids = iter(range(FIRST_ENROLL_ID, 10**6))
    review_ids = iter(range(FIRST_REVIEW_ID, 10**6))
    for index, (category, instructor, language, title) in enumerate(generated):
        courses.append(make_course(rng, index, category, instructor, language, title, enroll_ids, review_ids))
    for course in courses:
        for enroll in course.get("enrolls", []):
            assert enroll["user_id"] not in (SEEDED_STUDENT, UNVERIFIED) or not course.get("_generated")
    save(out, "courses.json", courses)


if __name__ == "__main__":
    main()
